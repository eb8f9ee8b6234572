#include <windows.h>

#include <functional>
#include <map>
#include <utility>

#include "engine/writers/DelimitedTextWriter.h"
#include "engine/writers/TableExport.h"
#include "engine/writers/XlsTableWriter.h"
#include "engine/writers/XlsxTableWriter.h"
#include "foundation/base/Win32Thread.h"
#include "foundation/files/FileHelpers.h"
#include "platform/xlsx/XlsxWorkbook.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempFolder;

const std::string kBom = "\xEF\xBB\xBF";

ExportTable MakeExport(std::vector<std::string> header, ColumnTable::Columns columns) {
  return ExportTable{std::move(header), ColumnTable(std::move(columns))};
}

using testsupport::ListFolder;

// Runs a write that a watcher cancels as soon as its progress first moves
// (the first rows have gone out); returns the write's code.
ConversionResult WriteCancelledOnFirstProgress(
    const std::function<ConversionResult(ProgressCell, const std::atomic<bool>&)>& write) {
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  std::atomic<bool> stop_watch{false};
  std::atomic<bool> watching{false};
  HANDLE watcher = StartWin32Thread([&] {
    watching = true;
    while (progress.load() == 0 && !stop_watch.load()) Sleep(0);
    cancel = true;
  });
  EXPECT_NE(watcher, nullptr);
  // A thread can take longer to start than the whole write on a busy
  // machine: the write begins once the watcher runs.
  while (watcher && !watching.load()) Sleep(0);
  const ConversionResult code = write(&progress, cancel);
  stop_watch = true;
  if (watcher) JoinAndCloseThread(watcher);
  return code;
}

struct DelimitedCase {
  const char* name;
  char delimiter;
  std::vector<std::string> header;
  ColumnTable::Columns columns;
  std::string expected;  // after the byte-order mark
};

class DelimitedTextTest : public ::testing::TestWithParam<DelimitedCase> {};

TEST_P(DelimitedTextTest, Bytes) {
  const auto& c = GetParam();
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  std::string bytes;
  ASSERT_EQ(BuildDelimitedText(MakeExport(c.header, c.columns), c.delimiter, &progress, cancel, bytes),
            ConversionResult::kSuccess);
  EXPECT_EQ(bytes, kBom + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DelimitedTextTest,
    ::testing::Values(
        DelimitedCase{"HeaderAndRows", ',', {"姓", "电话"}, {{"A", ""}, {"1", "2"}}, "姓,电话\nA,1\n,2\n"},
        DelimitedCase{"EmptyRowSkippedTrailingEmpties", ',', {}, {{"a", ""}, {"", ""}, {"", ""}}, "a,,\n"},
        // RFC 4180: a cell holding a delimiter, quote or line break is quoted.
        DelimitedCase{"CsvQuoting", ',', {}, {{"x,y", "say \"hi\"", "l1\nl2", "cr\rx"}},
                      "\"x,y\"\n\"say \"\"hi\"\"\"\n\"l1\nl2\"\n\"cr\rx\"\n"},
        // The last cell's own trailing comma is data and stays.
        DelimitedCase{"CsvTrailingDelimiterIsData", ',', {}, {{"a"}, {"b,"}}, "a,\"b,\"\n"},
        DelimitedCase{"TxtTrailingDelimiterIsData", '\t', {}, {{"a"}, {"b\t"}}, "a\tb \n"},
        DelimitedCase{"TxtBreaksBecomeBlanks", '\t', {"备\t注"}, {{"a\tb", "l1\r\nl2", "x\ny\rz"}},
                      "备 注\na b\nl1 l2\nx y z\n"},
        // A spreadsheet would run these as formulas; signs are phone numbers.
        DelimitedCase{"FormulaGuardCsv", ',', {}, {{"=1+1", "@SUM(A1)", "+8613800138000", "-5", "a=b"}},
                      "\"'=1+1\"\n\"'@SUM(A1)\"\n+8613800138000\n-5\na=b\n"},
        DelimitedCase{"FormulaGuardTxt", '\t', {}, {{"=cmd|' /C calc'!A0", "+1"}}, "'=cmd|' /C calc'!A0\n+1\n"},
        DelimitedCase{"NoRows", ',', {"h"}, {{}}, "h\n"},
        // A vCard's value may carry NUL bytes (an escaped =00, a UTF-16 slip):
        // a text file never gets them, quoted cell or plain.
        DelimitedCase{"NulBytesDropCsv", ',', {}, {{std::string("a\0b", 3), std::string("\0x,y\0", 5), std::string("\0c", 2)}},
                      "ab\n\"x,y\"\nc\n"},
        DelimitedCase{"NulBytesDropTxt", '\t', {}, {{std::string("a\0\tb", 4), std::string("=\0", 2)}}, "a b\n'=\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DelimitedTextWriteTest, WritesFileAndReportsProgress) {
  TempFolder folder;
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  auto path = folder.File(u"out.csv");
  ASSERT_EQ(WriteDelimitedText(MakeExport({"h"}, {{"1", "2"}}), path, ',', &progress, cancel),
            ConversionResult::kSuccess);
  EXPECT_EQ(ReadFileBytes(path), kBom + "h\n1\n2\n");
  EXPECT_EQ(progress.load(), 100u);
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
}

TEST(DelimitedTextWriteTest, CancelLeavesNoFileAndKeepsOld) {
  TempFolder folder;
  std::atomic<bool> cancel{true};
  auto path = folder.File(u"out.csv");
  EXPECT_EQ(WriteDelimitedText(MakeExport({}, {{"1"}}), path, ',', nullptr, cancel), ConversionResult::kCancelled);
  EXPECT_TRUE(ListFolder(folder.path()).empty());
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
  EXPECT_EQ(WriteDelimitedText(MakeExport({}, {{"1"}}), path, '\t', nullptr, cancel), ConversionResult::kCancelled);
  EXPECT_EQ(ReadFileBytes(path), "old");
}

TEST(DelimitedTextWriteTest, MissingFolderGivesSaveFailed) {
  TempFolder folder;
  std::atomic<bool> cancel{false};
  EXPECT_EQ(WriteDelimitedText(MakeExport({}, {{"1"}}), folder.File(u"no\\out.txt"), '\t', nullptr, cancel),
            ConversionResult::kSaveFailed);
  EXPECT_TRUE(ListFolder(folder.path()).empty());
}

// A file that cannot be saved says why when the user can mend it: a folder
// this user may not write (sysfs refuses every new file, root's too) or a
// full disk (the Win32 error a full disk gives, as no test can fill one);
// any other failure stays "cannot save". Nothing is left behind.
TEST(TableWritersTest, SaveFailuresSayWhy) {
  struct Case {
    const char* name;
    const char16_t* folder;  // null: a folder of the test's own
    unsigned long error;     // the writes' Win32 error, 0 for none
    ConversionResult code;
  };
  const Case cases[] = {
      {"Denied", u"Z:\\sys", 0, ConversionResult::kDenied},
      {"NoRoom", nullptr, ERROR_DISK_FULL, ConversionResult::kNoRoom},
      {"NoRoomOnAHandle", nullptr, ERROR_HANDLE_DISK_FULL, ConversionResult::kNoRoom},
      {"WriteProtected", nullptr, ERROR_WRITE_PROTECT, ConversionResult::kDenied},
      {"Other", nullptr, ERROR_INVALID_FUNCTION, ConversionResult::kSaveFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const std::u16string folder = c.folder ? std::u16string(c.folder) : temp.path();
    std::atomic<bool> cancel{false};
    SetWriteErrorForTesting(c.error);
    EXPECT_EQ(WriteDelimitedText(MakeExport({"h"}, {{"1"}}), folder + u"\\out.csv", ',', nullptr, cancel), c.code);
    EXPECT_EQ(WriteDelimitedText(MakeExport({"h"}, {{"1"}}), folder + u"\\out.txt", '\t', nullptr, cancel), c.code);
    EXPECT_EQ(WriteXlsxTable(MakeExport({"h"}, {{"1"}}), folder + u"\\out.xlsx", nullptr, cancel), c.code);
    SetWriteErrorForTesting(0);
    EXPECT_TRUE(ListFolder(temp.path()).empty());
  }
}

// The writer formats rows in pieces of 2048 on several threads. Whatever the
// row count, and wherever quoted, blanked, guarded or empty rows fall around
// a piece's edge, the text must be the rows' own texts in order.
std::vector<std::string> EdgeRow(size_t r) {
  switch (r % 7) {
    case 0: return {"a,b", "x\ty"};
    case 1: return {"say \"hi\"", "2"};
    case 2: return {"l1\r\nl2", "l3\nl4"};
    case 3: return {"=1+1", "@x"};
    case 4: return {"", ""};  // left out
    case 5: return {"联系人 " + std::to_string(r), ""};
    default: return {"", "+86 138 " + std::to_string(r)};
  }
}

ExportTable EdgeTable(size_t rows, bool header) {
  ColumnTable::Columns columns(2);
  for (size_t r = 0; r < rows; ++r) {
    const std::vector<std::string> cells = EdgeRow(r);
    for (size_t c = 0; c < 2; ++c) columns[c].push_back(cells[c]);
  }
  return MakeExport(header ? std::vector<std::string>{"姓,名", "电\t话"} : std::vector<std::string>{},
                    std::move(columns));
}

class DelimitedPieceEdgeTest : public ::testing::TestWithParam<size_t> {};

TEST_P(DelimitedPieceEdgeTest, TextIsTheRowsInOrder) {
  const size_t rows = GetParam();
  std::atomic<bool> cancel{false};
  for (char delimiter : {',', '\t'}) {
    std::string expected;
    ASSERT_EQ(BuildDelimitedText(EdgeTable(0, true), delimiter, nullptr, cancel, expected), ConversionResult::kSuccess);
    for (size_t r = 0; r < rows; ++r) {
      ColumnTable::Columns one(2);
      const std::vector<std::string> cells = EdgeRow(r);
      for (size_t c = 0; c < 2; ++c) one[c].push_back(cells[c]);
      std::string row;
      ASSERT_EQ(BuildDelimitedText(MakeExport({}, std::move(one)), delimiter, nullptr, cancel, row),
                ConversionResult::kSuccess);
      expected += row.substr(kBom.size());
    }
    const ExportTable table = EdgeTable(rows, true);
    std::string bytes;
    ASSERT_EQ(BuildDelimitedText(table, delimiter, nullptr, cancel, bytes), ConversionResult::kSuccess);
    EXPECT_EQ(bytes, expected) << rows << " rows, delimiter " << int{delimiter};
    // The file gets the same bytes, written piece by piece.
    TempFolder folder;
    const std::u16string path = folder.File(u"out.csv");
    std::atomic<uint32_t> progress{0};
    ASSERT_EQ(WriteDelimitedText(table, path, delimiter, &progress, cancel), ConversionResult::kSuccess);
    EXPECT_EQ(ReadFileBytes(path), expected) << rows << " rows, delimiter " << int{delimiter};
    EXPECT_EQ(progress.load(), 100u);
    EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(RowCounts, DelimitedPieceEdgeTest,
                         ::testing::Values(size_t{0}, size_t{1}, size_t{2047}, size_t{2048}, size_t{2049},
                                           size_t{3 * 2048 + 5}));

TEST(DelimitedTextWriteTest, CancelDuringAManyPieceWriteKeepsOldFile) {
  TempFolder folder;
  const std::u16string path = folder.File(u"big.csv");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
  const ExportTable table = EdgeTable(200000, false);
  EXPECT_EQ(WriteCancelledOnFirstProgress([&](ProgressCell progress, const std::atomic<bool>& cancel) {
              return WriteDelimitedText(table, path, ',', progress, cancel);
            }),
            ConversionResult::kCancelled);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(ListFolder(folder.path()), std::vector<std::u16string>{u"big.csv"});
}

TEST(XlsxTableWriterTest, WritesWorkbookInPlaceOfTarget) {
  TempFolder folder;
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  auto path = folder.File(u"联系人.xlsx");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
  ASSERT_EQ(WriteXlsxTable(MakeExport({"姓", "电话"}, {{"张", "", "李"}, {"138", "", "=1"}}), path, &progress, cancel),
            ConversionResult::kSuccess);
  EXPECT_EQ(ReadFileBytes(path).substr(0, 2), "PK");
  EXPECT_EQ(progress.load(), 100u);
  EXPECT_EQ(ListFolder(folder.path()), std::vector<std::u16string>{u"联系人.xlsx"}) << "no temporary file left";
}

// The sheet as our reader sees it: sheet row -> (column, text) of each cell.
using SheetCells = std::map<uint32_t, std::vector<std::pair<uint32_t, std::string>>>;

class CollectCells : public xlsx::XlsxSheetVisitor {
 public:
  bool OnRow(const xlsx::XlsxRow& row) override {
    for (const auto& cell : *row.cells) cells[row.index].emplace_back(cell.column, std::string(cell.text()));
    return true;
  }
  SheetCells cells;
};

struct XlsxRoundTripCase {
  const char* name;
  std::vector<std::string> header;
  ColumnTable::Columns columns;
  SheetCells expected;
};

class XlsxRoundTripTest : public ::testing::TestWithParam<XlsxRoundTripCase> {};

TEST_P(XlsxRoundTripTest, ReadsBackAsWritten) {
  const auto& c = GetParam();
  TempFolder folder;
  std::atomic<bool> cancel{false};
  auto path = folder.File(u"t.xlsx");
  ASSERT_EQ(WriteXlsxTable(MakeExport(c.header, c.columns), path, nullptr, cancel), ConversionResult::kSuccess);
  CollectCells sheet;
  ASSERT_EQ(xlsx::ReadActiveSheet(ReadFileBytes(path), sheet), xlsx::XlsxStatus::kOk);
  EXPECT_EQ(sheet.cells, c.expected);
}

const std::string kLongest(32767, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxRoundTripTest,
    ::testing::Values(
        // Empty rows leave no gap; a formula-like cell stays text.
        XlsxRoundTripCase{"HeaderAndRows",
                          {"姓", "电话"},
                          {{"张", "", "李"}, {"138", "", "=1"}},
                          {{0, {{0, "姓"}, {1, "电话"}}}, {1, {{0, "张"}, {1, "138"}}}, {2, {{0, "李"}, {1, "=1"}}}}},
        XlsxRoundTripCase{"EmptyLabelsKeepHeaderRow", {"", ""}, {{"a"}, {"b"}}, {{1, {{0, "a"}, {1, "b"}}}}},
        XlsxRoundTripCase{"EmptyColumnKeepsPositions", {}, {{"", ""}, {"a", "b"}, {"", "c"}},
                          {{0, {{1, "a"}}}, {1, {{1, "b"}, {2, "c"}}}}},
        // Markup, breaks, CR, control characters, edge blanks and text that
        // looks like the sheet's own "_xHHHH_" escape all come back as they were.
        XlsxRoundTripCase{"TextSurvives",
                          {},
                          {{"a<b>&c\"'", "l1\nl2\tt", "cr\r\nx", "bell\x07", " lead", "trail ", "_x0041_ _x4e2d_",
                            "emoji \xF0\x9F\x98\x80", "\xEF\xBF\xBF"}},
                          {{0, {{0, "a<b>&c\"'"}}},
                           {1, {{0, "l1\nl2\tt"}}},
                           {2, {{0, "cr\r\nx"}}},
                           {3, {{0, "bell\x07"}}},
                           {4, {{0, " lead"}}},
                           {5, {{0, "trail "}}},
                           {6, {{0, "_x0041_ _x4e2d_"}}},
                           {7, {{0, "emoji \xF0\x9F\x98\x80"}}},
                           {8, {{0, "\xEF\xBF\xBF"}}}}},
        // Bytes that are not UTF-8 would make the sheet unreadable.
        XlsxRoundTripCase{"BrokenUtf8BecomesReplacement",
                          {},
                          {{"a\xFF" "b", "\xC0\xAF", "\xED\xA0\x80"}},
                          {{0, {{0, "a\xEF\xBF\xBD" "b"}}},
                           {1, {{0, "\xEF\xBF\xBD\xEF\xBF\xBD"}}},
                           {2, {{0, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}}}}},
        // A column that repeats its texts keeps them in the shared-string
        // part (markup and edge blanks too); one that does not, in its cells.
        XlsxRoundTripCase{"RepeatedTextsAreShared",
                          {"名"},
                          {{"a<b", " x", "a<b", " x", "", "a<b"}, {"1", "2", "3", "4", "5", "6"}},
                          {{0, {{0, "名"}}},
                           {1, {{0, "a<b"}, {1, "1"}}},
                           {2, {{0, " x"}, {1, "2"}}},
                           {3, {{0, "a<b"}, {1, "3"}}},
                           {4, {{0, " x"}, {1, "4"}}},
                           {5, {{1, "5"}}},
                           {6, {{0, "a<b"}, {1, "6"}}}}},
        XlsxRoundTripCase{"LongestCellFits", {}, {{kLongest}}, {{0, {{0, kLongest}}}}},
        XlsxRoundTripCase{"NothingButHeader", {"h"}, {{}}, {{0, {{0, "h"}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sheet is deflated in slices of rows side by side and joined into one
// stream: every row comes back in order, on the right sheet row, across the
// joins, and the part's CRC (checked as it is read) holds. Empty rows at and
// around the joins leave no gap.
TEST(XlsxTableWriterTest, RowsComeBackInOrderAcrossDeflatedSlices) {
  TempFolder folder;
  std::atomic<bool> cancel{false};
  ColumnTable::Columns columns(2);
  SheetCells expected;
  expected[0] = {{0, "名"}, {1, "电话"}};
  uint32_t sheet_row = 0;
  const int rows = 4096 * 3 + 7;
  for (int i = 0; i < rows; ++i) {
    const bool empty = i % 1000 == 0 || i == 4095 || i == 4096 || i == 8191 || i == rows - 1;
    columns[0].push_back(empty ? "" : "联系人 " + std::to_string(i));
    columns[1].push_back(empty ? "" : std::to_string(13800000000LL + i));
    if (!empty) expected[++sheet_row] = {{0, columns[0].back()}, {1, columns[1].back()}};
  }
  auto path = folder.File(u"slices.xlsx");
  ASSERT_EQ(WriteXlsxTable(MakeExport({"名", "电话"}, std::move(columns)), path, nullptr, cancel),
            ConversionResult::kSuccess);
  CollectCells sheet;
  ASSERT_EQ(xlsx::ReadActiveSheet(ReadFileBytes(path), sheet), xlsx::XlsxStatus::kOk);
  EXPECT_EQ(sheet.cells, expected);
}

struct XlsxFailCase {
  const char* name;
  bool cancel;
  bool missing_folder;
  std::string cell;
  ConversionResult code;
};

class XlsxTableFailTest : public ::testing::TestWithParam<XlsxFailCase> {};

TEST_P(XlsxTableFailTest, LeavesNothing) {
  const auto& c = GetParam();
  TempFolder folder;
  std::atomic<bool> cancel{c.cancel};
  auto path = c.missing_folder ? folder.File(u"no\\a.xlsx") : folder.File(u"a.xlsx");
  EXPECT_EQ(WriteXlsxTable(MakeExport({"h"}, {{"1", c.cell}}), path, nullptr, cancel), c.code);
  EXPECT_TRUE(ListFolder(folder.path()).empty());
}

std::string Repeat(const std::string& piece, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// A sheet cell holds 32,767 UTF-16 units: a character outside the BMP is two.
INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxTableFailTest,
    ::testing::Values(XlsxFailCase{"Cancelled", true, false, "v", ConversionResult::kCancelled},
                      XlsxFailCase{"MissingFolder", false, true, "v", ConversionResult::kSaveFailed},
                      // Past a sheet's limits nothing failed on disk: "too large".
                      XlsxFailCase{"CellTooLong", false, false, std::string(40000, 'x'), ConversionResult::kTooLarge},
                      XlsxFailCase{"SurrogatePairsCountTwice", false, false, Repeat("\xF0\x9F\x98\x80", 16384),
                                   ConversionResult::kTooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

// A cancel while the sheet is being packed stops the zip and leaves neither
// the target nor any temporary file; an older file stays.
TEST(XlsxTableWriterTest, CancelWhileWritingLeavesOldFile) {
  TempFolder folder;
  auto path = folder.File(u"big.xlsx");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
  ColumnTable::Columns columns(2);
  for (int i = 0; i < 400000; ++i) {
    columns[0].push_back("联系人 " + std::to_string(i));
    columns[1].push_back("+86 138 " + std::to_string(i * 7));
  }
  ExportTable table = MakeExport({"名", "电话"}, std::move(columns));
  EXPECT_EQ(WriteCancelledOnFirstProgress([&](ProgressCell progress, const std::atomic<bool>& cancel) {
              return WriteXlsxTable(table, path, progress, cancel);
            }),
            ConversionResult::kCancelled);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(ListFolder(folder.path()), std::vector<std::u16string>{u"big.xlsx"});
}

TEST(XlsTableWriterTest, NoWorkbook) {
  TempFolder folder;
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  EXPECT_EQ(WriteXlsTable(MakeExport({}, {{"1"}}), folder.File(u"a.xls"), &progress, cancel),
            ConversionResult::kOtherError);
  EXPECT_EQ(progress.load(), 100u);
  EXPECT_TRUE(ListFolder(folder.path()).empty());
}

TEST(TableExportTest, ChoosesWriterByExactExtension) {
  TempFolder folder;
  std::atomic<bool> cancel{false};
  auto table = MakeExport({}, {{"a"}, {"b"}});
  ASSERT_EQ(WriteExportTable(table, u".txt", folder.File(u"t"), nullptr, cancel), ConversionResult::kSuccess);
  ASSERT_EQ(WriteExportTable(table, u".TXT", folder.File(u"c"), nullptr, cancel), ConversionResult::kSuccess);
  ASSERT_EQ(WriteExportTable(table, u".xlsx", folder.File(u"x"), nullptr, cancel), ConversionResult::kSuccess);
  EXPECT_EQ(ReadFileBytes(folder.File(u"t")), kBom + "a\tb\n");
  EXPECT_EQ(ReadFileBytes(folder.File(u"c")), kBom + "a,b\n");
  EXPECT_EQ(ReadFileBytes(folder.File(u"x")).substr(0, 2), "PK");
}

}  // namespace
