// Hostile and large parts: what the streaming readers keep is bounded, the
// root check does not depend on how a part is cut or on comments before its
// root, cancel acts within a chunk, and a large sheet part is no reason to
// refuse a workbook.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/xlsx/XlsxWorkbook.h"
#include "tests/platform/xlsx/SheetCollector.h"
#include "tests/support/xlsx/ZipParts.h"
#include "tests/support/GTest.h"

namespace xlsx {
namespace {

PartFeed PiecesOf(const std::string& text, size_t piece, size_t* fed = nullptr) {
  return [&text, piece, fed](const std::function<bool(std::string_view)>& sink) {
    for (size_t i = 0; i < text.size(); i += piece) {
      if (fed) ++*fed;
      if (!sink(std::string_view(text).substr(i, piece))) break;
    }
    return XlsxStatus::kOk;
  };
}

const char kRows[] = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c></row>)";

struct RootCase {
  const char* name;
  std::string part;
  XlsxStatus status;
};

class RootCheckTest : public testing::TestWithParam<RootCase> {};

// One verdict for the whole text and for every way of cutting it.
TEST_P(RootCheckTest, SameVerdictHoweverCut) {
  const RootCase& c = GetParam();
  for (size_t piece : {c.part.size(), size_t{1}, size_t{61}, size_t{4096}}) {
    SheetCollector out;
    EXPECT_EQ(WalkSheet(PiecesOf(c.part, piece), c.part.size(), SheetContext(), out), c.status)
        << "pieces of " << piece;
  }
}

const std::string kLongComment = "<!--" + std::string(4800, 'c') + "-->";

INSTANTIATE_TEST_SUITE_P(
    Parts, RootCheckTest,
    testing::Values(
        RootCase{"long_comment_first",
                 "<?xml version=\"1.0\"?>\n" + kLongComment + "<worksheet><sheetData>" + kRows +
                     "</sheetData></worksheet>",
                 XlsxStatus::kOk},
        RootCase{"long_declaration_first",
                 "<?xml version=\"1.0\"" + std::string(5000, ' ') + "?><x:worksheet xmlns:x=\"m\"><x:sheetData>" +
                     kRows + "</x:sheetData></x:worksheet>",
                 XlsxStatus::kOk},
        RootCase{"tag_inside_a_comment", "<!-- <worksheet> --><other><sheetData>" + std::string(kRows) +
                                             "</sheetData></other>",
                 XlsxStatus::kDamaged},
        RootCase{"other_root_after_a_comment", kLongComment + "<sst><sheetData>" + kRows + "</sheetData></sst>",
                 XlsxStatus::kDamaged}),
    [](const auto& info) { return std::string(info.param.name); });

// A long run of blank between two rows is held only up to the bound.
TEST(StreamBoundsTest, HeldTextIsBounded) {
  const std::string part = "<worksheet><sheetData>" + std::string(kRows) + std::string(3 << 20, ' ') +
                           R"(<row r="2"><c r="A2"><v>2</v></c></row></sheetData></worksheet>)";
  SheetContext context;
  SheetCollector whole;
  EXPECT_EQ(WalkSheet(PiecesOf(part, 65536), part.size(), context, whole), XlsxStatus::kOk);
  EXPECT_EQ(whole.rows, (std::vector<std::string>{"0:0=a", "1:0=2"}));
  context.max_held_bytes = 1 << 20;
  SheetCollector bounded;
  EXPECT_EQ(WalkSheet(PiecesOf(part, 65536), part.size(), context, bounded), XlsxStatus::kTooLarge);
}

// One string shown by many cells counts once for every cell.
TEST(StreamBoundsTest, TextHandedOutIsBounded) {
  SharedStrings strings;
  std::string sst = "<sst><si><t>" + std::string(1000, 'x') + "</t></si></sst>";
  ASSERT_TRUE(ParseSharedStrings(sst, strings));
  std::string rows;
  for (int r = 1; r <= 100; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c t=\"s\"><v>0</v></c></row>";
  const std::string part = "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
  SheetContext context;
  context.strings = &strings;
  context.max_text_bytes = 50'000;
  SheetCollector out;
  EXPECT_EQ(WalkSheet(PiecesOf(part, 4096), part.size(), context, out), XlsxStatus::kTooLarge);
  EXPECT_LE(out.rows.size(), 50u);
  context.max_text_bytes = 100'000;
  SheetCollector all;
  EXPECT_EQ(WalkSheet(PiecesOf(part, 4096), part.size(), context, all), XlsxStatus::kOk);
  EXPECT_EQ(all.rows.size(), 100u);
}

TEST(StreamBoundsTest, SharedStringsKeptAreBounded) {
  const std::string part = "<sst><si><t>" + std::string(70000, 'x') + "</t></si><si><t>y</t></si></sst>";
  StreamBounds bounds;
  bounds.max_kept = 65536;
  SharedStrings strings;
  EXPECT_EQ(ParseSharedStrings(PiecesOf(part, 4096), part.size(), strings, true, bounds), XlsxStatus::kTooLarge);
  EXPECT_EQ(strings.size(), 0u);
  bounds.max_kept = 70001;
  EXPECT_EQ(ParseSharedStrings(PiecesOf(part, 4096), part.size(), strings, true, bounds), XlsxStatus::kOk);
  EXPECT_EQ(strings.size(), 2u);
}

// Cancel is seen while the part is fed, not only between rows: a sheet that
// is one long run of blank stops within a chunk of the request.
TEST(StreamBoundsTest, CancelActsWhileFeeding) {
  const std::string part = "<worksheet><sheetData>" + std::string(4 << 20, ' ') + "</sheetData></worksheet>";
  std::atomic<bool> cancel{false};
  SheetContext context;
  context.cancel = &cancel;
  size_t fed = 0;
  const PartFeed feed = [&](const std::function<bool(std::string_view)>& sink) {
    for (size_t i = 0; i < part.size(); i += 65536) {
      ++fed;
      if (fed == 3) cancel = true;
      if (!sink(std::string_view(part).substr(i, 65536))) break;
    }
    return XlsxStatus::kOk;
  };
  SheetCollector out;
  EXPECT_EQ(WalkSheet(feed, part.size(), context, out), XlsxStatus::kCancelled);
  EXPECT_EQ(fed, 3u);
  StreamBounds bounds;
  bounds.cancel = &cancel;
  SharedStrings strings;
  std::string sst = "<sst><si><t>a</t></si></sst>";
  EXPECT_EQ(ParseSharedStrings(PiecesOf(sst, 8), sst.size(), strings, true, bounds), XlsxStatus::kCancelled);
}

// A sheet part past the bound on parts read whole is still read: it is
// streamed, and only what is kept of it counts.
TEST(WorkbookBoundsTest, LargeSheetPartIsRead) {
  std::string rows;
  for (int r = 1; rows.size() < (2u << 20); ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>联系人" +
            std::to_string(r) + "</t></is></c></row>";
  const std::string bytes =
      testsupport::MinimalWorkbook("<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
  ASSERT_FALSE(bytes.empty());
  XlsxLimits limits;
  limits.max_part_bytes = 1 << 20;
  limits.max_total_bytes = 1 << 20;
  SheetCollector out;
  EXPECT_EQ(ReadActiveSheet(bytes, out, limits), XlsxStatus::kOk);
  ASSERT_FALSE(out.rows.empty());
  EXPECT_EQ(out.rows[0], "0:0=联系人1");
  // What is kept still has its bound.
  limits.max_text_bytes = 1000;
  SheetCollector bounded;
  EXPECT_EQ(ReadActiveSheet(bytes, bounded, limits), XlsxStatus::kTooLarge);
}

}  // namespace
}  // namespace xlsx
