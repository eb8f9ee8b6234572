/*
 * Checks the vCard text made from a ColumnTable and a set of options, and the file written from
 * the same input. BuildVcfText returns the text and reports through a result argument and a
 * ProgressSteps, while WriteVcfFile returns the code itself and puts the bytes at a path. The
 * parameterised tests run one body per case row, so a row carries both the options and the outcome
 * expected of them. The file tests use BuildVcfText's output as their reference, and the
 * byte-for-byte cases here pin that output with literals.
 */
#include "engine/convert/BuildVcfText.h"

#include <atomic>
#include <string>

#include "engine/convert/ConversionResult.h"
#include "engine/table/FieldId.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using Column = ColumnTable::Column;

// Replaces the test's two Chinese characters by their GBK bytes (code page
// 936), independent of the code under test.
std::string ToGbk(std::string text) {
  for (auto [utf8, gbk] : {std::pair<std::string, std::string>{"张", "\xD5\xC5"}, {"三", "\xC8\xFD"}}) {
    // The search goes on from the replaced spot. The GBK pairs start with 0xD5 and 0xC8, the UTF-8
    // forms with 0xE5 and 0xE4, so a replacement is never matched again and the loop ends.
    for (size_t at = text.find(utf8); at != std::string::npos; at = text.find(utf8, at)) {
      text.replace(at, utf8.size(), gbk);
    }
  }
  return text;
}

// A header row and two contacts; the second has only blanks in its mapped
// cells and makes no card. Column 5 is not used.
ColumnTable ContactTable() {
  // Each inner list is one column, its header cell first. A contact is therefore read across the
  // lists at the same index: index 1 gives the full card, index 2 the blank one.
  return ColumnTable(std::vector<Column>{
      {"全名", "张三", " "},
      {"姓", "张", ""},
      {"备注", "a;b,c", ""},
      {"名", "三", "  "},
      {"地址（单位）", "Main St 5", ""},
      {"x", "skip", "skip"},
      {"生日", "1999/1/2", ""},
      {"邮箱", "z@x.cn", "\n"},
  });
}
// Entry i names the field of column i in ContactTable, so the order and the number of entries must
// follow that table. kFieldUnused stands at index 5 and keeps the "skip" cells out of the text.
const std::vector<int32_t> kSelection = {kFieldFullName, kFieldFamilyName, kFieldNote, kFieldGivenName,
                                         kFieldAddressWork, kFieldUnused, kFieldBirthday, kFieldEmail};

struct TextCase {
  const char* label;
  VcfCharset charset;
  VCardVersion version;
  std::string expected;
};

class BuildVcfTextTest : public ::testing::TestWithParam<TextCase> {};

// The last option, true, marks row 0 as a header, so the titles must not turn up as a contact.
TEST_P(BuildVcfTextTest, WritesTheCardsByteForByte) {
  ColumnTable table = ContactTable();
  std::atomic<bool> cancel{false};
  ProgressSteps progress({6, 6, 1, 1});
  ConversionResult result = ConversionResult::kSuccess;
  const std::string text =
      BuildVcfText(table, {GetParam().version, GetParam().charset, kSelection, true}, cancel, progress, result);
  EXPECT_EQ(result, ConversionResult::kSuccess);
  EXPECT_EQ(text, GetParam().expected);
  // Building the text completes two of the four steps. The two last weights stay open after the
  // call.
  EXPECT_EQ(progress.GetCurrentIndex(), 2u);
  // The finished weights are 6 + 6 = 12 out of 6 + 6 + 1 + 1 = 14, which is 85.7 percent, cut down
  // to 85.
  EXPECT_EQ(progress.GetTotalPercent(), 85u);  // 12 of 14
}

// Properties follow the column order except N, which is made of two columns and comes last. FN is
// not added after it, because the table has a full-name column. A comma is escaped in 3.0 and left
// alone in 2.1. ANSI text declares GB2312 on FN, NOTE, ADR and N even where the value is plain
// ASCII, as in NOTE and ADR here, but not on BDAY and EMAIL.
INSTANTIATE_TEST_SUITE_P(
    Outputs, BuildVcfTextTest,
    ::testing::Values(
        TextCase{"utf8_30", VcfCharset::kUtf8, kVCard30,
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nNOTE:a\\;b\\,c\r\nADR;TYPE=WORK:;;Main St 5;;;;\r\n"
                 "BDAY:1999-01-02\r\nEMAIL:z@x.cn\r\nN:张;三;;;\r\nEND:VCARD\r\n"},
        TextCase{
            "utf8_21", VcfCharset::kUtf8, kVCard21,
            // 2.1 declares the charset of the values holding non-ASCII text.
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8:张三\r\nNOTE:a\\;b,c\r\nADR;TYPE=WORK:;;Main St 5;;;;\r\n"
            "BDAY:1999-01-02\r\nEMAIL:z@x.cn\r\nN;CHARSET=UTF-8:张;三;;;\r\nEND:VCARD\r\n"},
        TextCase{"ansi_30", VcfCharset::kAnsi, kVCard30,
                 ToGbk("BEGIN:VCARD\r\nVERSION:3.0\r\nFN;CHARSET=GB2312:张三\r\nNOTE;CHARSET=GB2312:a\\;b\\,c\r\n"
                       "ADR;CHARSET=GB2312;TYPE=WORK:;;Main St 5;;;;\r\nBDAY:1999-01-02\r\nEMAIL:z@x.cn\r\n"
                       "N;CHARSET=GB2312:张;三;;;\r\nEND:VCARD\r\n")},
        TextCase{"ansi_21", VcfCharset::kAnsi, kVCard21,
                 ToGbk("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=GB2312:张三\r\nNOTE;CHARSET=GB2312:a\\;b,c\r\n"
                       "ADR;CHARSET=GB2312;TYPE=WORK:;;Main St 5;;;;\r\nBDAY:1999-01-02\r\nEMAIL:z@x.cn\r\n"
                       "N;CHARSET=GB2312:张;三;;;\r\nEND:VCARD\r\n")}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.label); });

// Without a full-name column the builder adds FN after N. It joins the Latin parts given name
// first, so family "A" and given "B" become "B A", while N keeps family first as "A;B;;;".
TEST(BuildVcfTextTest, NameTelephoneExample) {
  ColumnTable table(std::vector<Column>{{"A"}, {"B"}, {"138"}});
  std::atomic<bool> cancel{false};
  ProgressSteps progress;
  ConversionResult result = ConversionResult::kSuccess;
  EXPECT_EQ(BuildVcfText(table, {kVCard30, VcfCharset::kUtf8, {1, 2, 16}, false}, cancel, progress, result),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=CELL:138\r\nN:A;B;;;\r\nFN:B A\r\nEND:VCARD\r\n");
  EXPECT_EQ(result, ConversionResult::kSuccess);
}

// One failing call: the table and options that go in, then the code and the progress that must
// come out.
struct FailureCase {
  const char* label;
  std::vector<Column> columns;
  std::vector<int32_t> selection;
  bool header;
  VcfCharset charset;
  VCardVersion version;
  // The flag is set before the call starts, not in the middle of it.
  bool cancelled;
  ConversionResult expected;
  // Steps completed before the failure: 1 when there are no rows or the run is cancelled, 2 when
  // the cards were gone through but gave no usable text.
  uint32_t steps_advanced;
};

class BuildVcfTextFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BuildVcfTextFailureTest, ReportsTheCodeAndNoText) {
  ColumnTable table(GetParam().columns);
  std::atomic<bool> cancel{GetParam().cancelled};
  ProgressSteps progress({1, 1, 1});
  // The result starts as success, so a call that fails without setting a code is caught by the
  // comparison below.
  ConversionResult result = ConversionResult::kSuccess;
  const std::string text =
      BuildVcfText(table, {GetParam().version, GetParam().charset, GetParam().selection, GetParam().header}, cancel,
                   progress, result);
  EXPECT_EQ(text, "");
  EXPECT_EQ(result, GetParam().expected);
  EXPECT_EQ(progress.GetCurrentIndex(), GetParam().steps_advanced);
}

// kNoData means no rows are left to read: "header_only" has one row and spends it on the header,
// "no_rows" has a column without cells. kNothingToWrite means rows were read but none gave a card:
// in "all_rows_empty" the selected column holds only blanks, and the column with "x" and "y" has
// id 0, so its cells don't count.
INSTANTIATE_TEST_SUITE_P(
    Failures, BuildVcfTextFailureTest,
    ::testing::Values(
        FailureCase{"header_only", {{"电话"}}, {13}, true, VcfCharset::kUtf8, kVCard30, false,
                    ConversionResult::kNoData, 1},
        FailureCase{"no_rows", std::vector<Column>(1), {13}, false, VcfCharset::kUtf8, kVCard30, false,
                    ConversionResult::kNoData, 1},
        FailureCase{"all_rows_empty", {{"", " "}, {"x", "y"}}, {13, 0}, false, VcfCharset::kUtf8, kVCard30, false,
                    ConversionResult::kNothingToWrite, 2},
        FailureCase{"all_rows_empty_ansi", {{"", " "}, {"x", "y"}}, {13, 0}, false, VcfCharset::kAnsi, kVCard30,
                    false, ConversionResult::kNothingToWrite, 2},
        FailureCase{"nothing_selected", {{"1"}}, {0}, false, VcfCharset::kUtf8, kVCard30, false,
                    ConversionResult::kNothingToWrite, 2},
        // U+1F600 has no form in code page 936.
        FailureCase{"not_in_code_page", {{"\xF0\x9F\x98\x80"}}, {7}, false, VcfCharset::kAnsi, kVCard30, false,
                    ConversionResult::kEncodeFailed, 2},
        FailureCase{"cancelled", {{"1"}}, {13}, false, VcfCharset::kUtf8, kVCard30, true,
                    ConversionResult::kCancelled, 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// Five ids meet three columns, so the e-mail and URL ids have no cells behind them and leave no
// line. Two ids on the same table then drop the third column, and its NOTE line disappears. N is
// written as ";;;;" both times because neither selection has a name part.
TEST(BuildVcfTextTest, SelectionLongerThanTheTableAddsColumnsThatWriteNothing) {
  ColumnTable table(std::vector<Column>{{"n"}, {"1"}, {"x"}});
  std::atomic<bool> cancel{false};
  ProgressSteps progress;
  ConversionResult result = ConversionResult::kSuccess;
  EXPECT_EQ(
      BuildVcfText(
          table, {kVCard21, VcfCharset::kUtf8, {kFieldFullName, kFieldTel, kFieldNote, kFieldEmail, kFieldUrl}, false},
          cancel, progress, result),
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:n\r\nTEL:1\r\nNOTE:x\r\nN:;;;;\r\nEND:VCARD\r\n");
  ColumnTable shorter(std::vector<Column>{{"n"}, {"1"}, {"x"}});
  EXPECT_EQ(BuildVcfText(shorter, {kVCard21, VcfCharset::kUtf8, {kFieldFullName, kFieldTel}, false}, cancel, progress,
                         result),
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:n\r\nTEL:1\r\nN:;;;;\r\nEND:VCARD\r\n");
}

// The file is written piece by piece as the cards are made (ANSI converted
// piece by piece); its bytes must be the whole text's, and any failure in a
// later piece must leave the old file.
ColumnTable ManyPieceTable(size_t rows, const std::string& last_note) {
  // Callers ask for 3 * 2048 + 5 = 6149 rows, which makes three full pieces of 2048 and a last one
  // of five. Row 0 of each column is a header on top of that count.
  std::vector<Column> columns(3);
  columns[0].push_back("姓");
  columns[1].push_back("名");
  columns[2].push_back("备注");
  for (size_t r = 0; r < rows; ++r) {
    // Every third row has no name, and no note either unless it is the last row, so rows without a
    // card are spread through all the pieces.
    columns[0].push_back(r % 3 == 1 ? "" : "张");
    // The row number makes the names differ, so pieces joined in the wrong order would change the
    // bytes.
    columns[1].push_back(r % 3 == 1 ? "" : "三" + std::to_string(r));
    // The last row alone carries last_note. With 6149 rows it is r = 6148, and 6148 % 3 is 1, so
    // its names are blank and the note by itself makes the card. The other notes mix a break, a
    // semicolon and an equals sign to exercise the escaping.
    columns[2].push_back(r + 1 == rows ? last_note : r % 3 == 2 ? "l1\nl2;=" : "");
  }
  return ColumnTable(columns);
}

// The build must succeed first, since its text is what the file is compared with. Both calls get
// the same options and must stop at the same progress step.
TEST(WriteVcfFileTest, FileHoldsTheWholeText) {
  const std::vector<int32_t> selection = {kFieldFamilyName, kFieldGivenName, kFieldNote};
  const ColumnTable table = ManyPieceTable(3 * 2048 + 5, "张三");
  testsupport::TempFolder folder;
  const std::u16string path = folder.File(u"out.vcf");
  std::atomic<bool> cancel{false};
  for (const VcfCharset charset : {VcfCharset::kUtf8, VcfCharset::kAnsi}) {
    for (const VCardVersion version : {kVCard21, kVCard30}) {
      const VcfOptions options{version, charset, selection, true};
      ProgressSteps build_steps({6, 6, 1, 1});
      ConversionResult result = ConversionResult::kSuccess;
      const std::string text = BuildVcfText(table, options, cancel, build_steps, result);
      ASSERT_EQ(result, ConversionResult::kSuccess);
      ProgressSteps write_steps({6, 6, 1, 1});
      EXPECT_EQ(WriteVcfFile(table, options, cancel, write_steps, path), ConversionResult::kSuccess);
      EXPECT_EQ(testsupport::ReadFileBytes(path), text) << static_cast<int>(charset) << " " << version;
      EXPECT_EQ(write_steps.GetCurrentIndex(), 2u);
    }
  }
}

// Only the very last row holds the character that can't be converted, so the pieces before it are
// sound. The old content must survive even though most of the output could be made.
TEST(WriteVcfFileTest, FailureInTheLastPieceKeepsTheOldFile) {
  const std::vector<int32_t> selection = {kFieldFamilyName, kFieldGivenName, kFieldNote};
  testsupport::TempFolder folder;
  const std::u16string path = folder.File(u"out.vcf");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
  std::atomic<bool> cancel{false};
  ProgressSteps steps({6, 6, 1, 1});
  // An emoji has no GB2312 form.
  EXPECT_EQ(WriteVcfFile(ManyPieceTable(3 * 2048 + 5, "\xF0\x9F\x98\x80"),
                         {kVCard30, VcfCharset::kAnsi, selection, true}, cancel, steps, path),
            ConversionResult::kEncodeFailed);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "old");
  // No row gives a card: nothing replaces the old file either.
  ProgressSteps empty_steps({6, 6, 1, 1});
  EXPECT_EQ(WriteVcfFile(ColumnTable(std::vector<Column>{{"", " "}}),
                         {kVCard30, VcfCharset::kUtf8, {kFieldNote}, false}, cancel, empty_steps, path),
            ConversionResult::kNothingToWrite);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "old");
}

}  // namespace

namespace {

// One note cell to its line, by version: a break inside the cell is kept
// (3.0 "\n", 2.1 quoted-printable), blanks and breaks at the ends go, 2.1
// declares the charset of non-ASCII text and doubles a backslash that ends
// the value.
struct NoteCase {
  const char* label;
  // The raw cell, before any trimming.
  std::string cell;
  VCardVersion version;
  // The NOTE line without its closing CR LF, which the test adds.
  std::string line;
};

class NoteLineTest : public ::testing::TestWithParam<NoteCase> {};

// The table has one cell and no name, so N and FN follow the note as empty properties, N first.
// Only the note line differs between cases.
TEST_P(NoteLineTest, WritesTheCellAsOneLine) {
  ColumnTable table(std::vector<Column>{{GetParam().cell}});
  std::atomic<bool> cancel{false};
  ProgressSteps progress;
  ConversionResult result = ConversionResult::kSuccess;
  EXPECT_EQ(BuildVcfText(table, {GetParam().version, VcfCharset::kUtf8, {kFieldNote}, false}, cancel, progress, result),
            "BEGIN:VCARD\r\nVERSION:" + std::string(VCardVersionText(GetParam().version)) + "\r\n" + GetParam().line +
                "\r\nN:;;;;\r\nFN:\r\nEND:VCARD\r\n");  // a card without a name has an empty one
}

// In 2.1 a lone line feed and a CR LF are both written as "=0D=0A", and Chinese bytes stay raw
// beside them. A backslash inside "C:\dir" stays single in 2.1, but one in front of a semicolon is
// doubled before the semicolon gets its own, so "a\;b" becomes "a\\\;b". Version 3.0 doubles every
// backslash.
INSTANTIATE_TEST_SUITE_P(
    Cells, NoteLineTest,
    ::testing::Values(NoteCase{"break_30", " a\nb \n", kVCard30, "NOTE:a\\nb"},
                      NoteCase{"break_21", "a\r\nb", kVCard21, "NOTE;ENCODING=QUOTED-PRINTABLE:a=0D=0Ab"},
                      NoteCase{"cjk_break_21", "北京市\n朝阳区", kVCard21,
                               "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:北京市=0D=0A朝阳区"},
                      NoteCase{"cjk_30", "北京市", kVCard30, "NOTE:北京市"},
                      NoteCase{"trailing_backslash_21", "C:\\dir\\", kVCard21, "NOTE:C:\\dir\\\\"},
                      NoteCase{"backslash_before_semicolon_21", "a\\;b", kVCard21, "NOTE:a\\\\\\;b"},
                      NoteCase{"trailing_backslash_30", "C:\\dir\\", kVCard30, "NOTE:C:\\\\dir\\\\"}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.label); });

}  // namespace
