/*
 * Runs the text-to-vCard, vCard-to-table and merge jobs end to end and checks their codes, their
 * outcomes and the exact bytes they leave on disk. A test fills a context with input, settings and
 * an output path inside a TempFolder, then hands it to JobRunner::Run. Run resets the context,
 * submits it and pumps messages until completion has been handled, so results are read from the
 * context only after Run returns. The weights given to Run follow the job: four for each text
 * input, two for each item of an Excel merge, one for each vCard table.
 */
#include "engine/jobs/ConversionJobs.h"

#include "engine/convert/ConversionResult.h"
#include "engine/jobs/MergeJobs.h"
#include "engine/table/FieldId.h"
#include "foundation/files/FileHelpers.h"
#include "tests/engine/jobs/JobRunner.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;

// The UTF-8 byte order mark. The expected CSV and TXT tables begin with it, while the expected
// cards, UTF-8 ones included, do not.
const std::string kBom = "\xEF\xBB\xBF";

// Frames property lines as one card. The lines must bring their own final CRLF, because END:VCARD
// is appended directly after them. Joining two results gives the bytes expected of a two-card
// file, with no separator between the cards.
std::string Card(const std::string& lines, const char* version = "3.0") {
  return std::string("BEGIN:VCARD\r\nVERSION:") + version + "\r\n" + lines + "END:VCARD\r\n";
}

// ---- TXT to vCard, per file ----

struct TxtCase {
  const char* name;
  std::u16string text;
  // One field id for each column, from the left. In these cases 1 fills the family name part of N,
  // 7 fills FN, 12 fills BDAY and 13 fills TEL, while a cell under 0 reaches no card.
  std::vector<int32_t> ids;
  bool header;
  VcfCharset charset;
  bool missing_folder;
  ConversionResult code;
  std::string expected;  // file bytes when code is 0
};

class TxtToVcfJobTest : public ::testing::TestWithParam<TxtCase> {};

// A thousand short lines and one of 70,000 cells: padded, past the table's
// cell limit.
std::u16string WideTxt() {
  // The text is only 72,002 characters long. Its last line has 70,000 tabs and so 70,001 cells,
  // and padding all 1,001 rows to that width would need 1,001 x 70,001 cells, about 70 million.
  // The limit must therefore be applied to the padded size, not to the length of the input.
  std::u16string text;
  for (int r = 0; r < 1000; ++r) text += u"a\n";
  return text + std::u16string(70000, u'\t') + u"b\n";
}

// Runs one text through the single-file job. A successful case is compared byte for byte, so the
// order of properties and the line ends count too. A failed case must report kFailed as its
// outcome and leave no out.vcf in the folder.
TEST_P(TxtToVcfJobTest, CodeAndBytes) {
  const auto& c = GetParam();
  JobRunner runner;
  TempFolder folder;
  TxtToVcfContext context(runner.hwnd(), c.text);
  context.delimiter = u'\t';
  context.options = {kVCard30, c.charset, c.ids, c.header};
  // The subfolder "no" does not exist, so this path lets the conversion succeed and fails only at
  // the save.
  context.output_path = c.missing_folder ? folder.File(u"no\\out.vcf") : folder.File(u"out.vcf");
  runner.Run<TxtToVcfRunnable>(context, {1, 1, 1, 1});
  EXPECT_EQ(context.result_code, c.code);
  EXPECT_EQ(context.GetOutcome(), c.code == ConversionResult::kSuccess ? ContextBase::kSuccess : ContextBase::kFailed);
  if (c.code == ConversionResult::kSuccess)
    EXPECT_EQ(ReadFileBytes(context.output_path), c.expected);
  else
    EXPECT_FALSE(FileExists(folder.File(u"out.vcf")));
}

// In HeaderDropped the first row goes, 张 lands in N and 138 in TEL, and FN is filled in from the
// name. With id 7 alone it is the other way round: FN comes from the cell and an empty N:;;;; is
// added. NoCards does have a row, but its first cell is under id 0 and its telephone is empty, so
// it ends with the same code as a text without rows. CrOnlyLines shows that a lone CR ends a row:
// A and B become two cards.
INSTANTIATE_TEST_SUITE_P(
    Cases, TxtToVcfJobTest,
    ::testing::Values(
        TxtCase{"HeaderDropped", u"姓\t电话\r\n张\t138\r\n", {1, 13}, true, VcfCharset::kUtf8, false,
                ConversionResult::kSuccess, Card("TEL:138\r\nN:张;;;;\r\nFN:张\r\n")},
        // Birthdays are normalised as the TXT merge does.
        TxtCase{"Birthday", u"A\t1999/1/2\n", {7, 12}, false, VcfCharset::kUtf8, false, ConversionResult::kSuccess,
                Card("FN:A\r\nBDAY:1999-01-02\r\nN:;;;;\r\n")},
        // No row gives no card: kNothingToWrite, which the TXT page has a text for.
        TxtCase{"HeaderOnly", u"姓\t电话", {1, 13}, true, VcfCharset::kUtf8, false,
                ConversionResult::kNothingToWrite, ""},
        TxtCase{"EmptyText", u"", {1, 13}, false, VcfCharset::kUtf8, false, ConversionResult::kNothingToWrite, ""},
        TxtCase{"NoCards", u"a\t\n", {0, 13}, false, VcfCharset::kUtf8, false, ConversionResult::kNothingToWrite, ""},
        TxtCase{"AnsiUnrepresentable", u"😀\n", {7}, false, VcfCharset::kAnsi, false,
                ConversionResult::kEncodeFailed, ""},
        TxtCase{"MissingFolder", u"A\n", {7}, false, VcfCharset::kUtf8, true, ConversionResult::kSaveFailed, ""},
        TxtCase{"CrOnlyLines", u"A\rB\r", {7}, false, VcfCharset::kUtf8, false, ConversionResult::kSuccess,
                Card("FN:A\r\nN:;;;;\r\n") + Card("FN:B\r\nN:;;;;\r\n")},
        // A NUL in a cell has no place in a card.
        TxtCase{"NulLeftOut", std::u16string(u"A\0B\n", 4), {7}, false, VcfCharset::kUtf8, false,
                ConversionResult::kSuccess, Card("FN:AB\r\nN:;;;;\r\n")},
        TxtCase{"TooLarge", WideTxt(), {7}, false, VcfCharset::kUtf8, false, ConversionResult::kTooLarge, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers vCard 2.1 with ANSI output. 张 must come out as the two bytes D5 C5, which holds only
// where the system code page is a Chinese one such as 936. N and FN both carry the CHARSET
// parameter, and FN is derived from the family name.
TEST(TxtToVcfJobTest, AnsiOutputInSystemCodePage) {
  JobRunner runner;
  TempFolder folder;
  TxtToVcfContext context(runner.hwnd(), u"张\n");
  context.options = {kVCard21, VcfCharset::kAnsi, {1}, false};
  context.output_path = folder.File(u"out.vcf");
  runner.Run<TxtToVcfRunnable>(context, {1, 1, 1, 1});
  ASSERT_EQ(context.result_code, ConversionResult::kSuccess);
  EXPECT_EQ(ReadFileBytes(context.output_path), Card("N;CHARSET=GB2312:\xD5\xC5;;;;\r\nFN;CHARSET=GB2312:\xD5\xC5\r\n", "2.1"));
}

// The last argument of Run sets the cancel flag after Reset and before the job is submitted, so
// the worker sees it from the start. The input would otherwise give a card, which leaves
// cancellation as the only reason for the missing file.
TEST(TxtToVcfJobTest, CancelledWritesNothing) {
  JobRunner runner;
  TempFolder folder;
  TxtToVcfContext context(runner.hwnd(), u"A\n");
  context.options.field_ids = {7};
  context.output_path = folder.File(u"out.vcf");
  runner.Run<TxtToVcfRunnable>(context, {1, 1, 1, 1}, true);
  EXPECT_EQ(context.result_code, ConversionResult::kCancelled);
  EXPECT_EQ(context.GetOutcome(), ContextBase::kCancelled);
  EXPECT_FALSE(FileExists(context.output_path));
}

// ---- vCard to table, per file ----

ColumnTable VcfTable() {
  // The outer list holds columns, not rows: five columns of two rows each. The two name columns
  // are empty in both rows, so that a job can be seen to drop them even when they are selected.
  ColumnTable table(ColumnTable::Columns{{"", ""}, {"", ""}, {"A", "B"}, {"1", "2"}, {"x", ""}});
  const int32_t ids[] = {kFieldFamilyName, kFieldGivenName, kFieldFullName, kFieldTel, kFieldUnused};
  for (size_t c = 0; c < 5; ++c) table.SetFieldId(c, ids[c]);
  return table;
}

struct VcfCase {
  const char* name;
  std::u16string extension;
  // The selected field ids, in the order in which the output should show them.
  std::vector<int32_t> ids;
  bool header;
  ConversionResult code;
  std::string expected;
};

class VcfToExcelJobTest : public ::testing::TestWithParam<VcfCase> {};

TEST_P(VcfToExcelJobTest, CodeAndBytes) {
  const auto& c = GetParam();
  JobRunner runner;
  TempFolder folder;
  VcfToExcelContext context(runner.hwnd(), VcfTable());
  context.settings.output_extension = c.extension;
  context.settings.SetSelectedFieldIds(c.ids);
  context.settings.header = c.header;
  context.output_path = folder.File(u"out" + c.extension);
  runner.Run<VcfToExcelRunnable>(context, {1});
  EXPECT_EQ(context.result_code, c.code);
  if (c.code == ConversionResult::kSuccess)
    EXPECT_EQ(ReadFileBytes(context.output_path), c.expected);
  else
    EXPECT_FALSE(FileExists(context.output_path));
  // CsvEmptyNamesDropped writes two of the five columns, so dropping and reordering must happen on
  // something other than the context's own table.
  EXPECT_EQ(context.table.ColumnCount(), 5u) << "the row's table is not changed by a run";
}

// CsvEmptyNamesDropped selects 1, 2, 13, 7. The empty name columns vanish, and telephone comes
// before full name because the selection sets the order, although the table holds them the other
// way round. The .txt extension gives tabs instead of commas. When no selected column has content,
// the code is kNoData and no file appears, not even one with just a header.
INSTANTIATE_TEST_SUITE_P(
    Cases, VcfToExcelJobTest,
    ::testing::Values(VcfCase{"CsvEmptyNamesDropped", u".csv", {1, 2, 13, 7}, true, ConversionResult::kSuccess,
                              kBom + "电话,全名\n1,A\n2,B\n"},
                      VcfCase{"TxtNoHeader", u".txt", {7, 13}, false, ConversionResult::kSuccess,
                              kBom + "A\t1\nB\t2\n"},
                      VcfCase{"NothingLeft", u".csv", {1, 2, 30}, true, ConversionResult::kNoData, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- merges ----

ColumnTable Table(ColumnTable::Columns columns) { return ColumnTable(std::move(columns)); }

// With the header flag set, b.csv has no row left after its heading and is recorded as kNoData.
// The cards of a.csv and c.csv are still written in item order, and one failed item does not turn
// the outcome into kFailed. Six weights are two for each of three items.
TEST(MergeJobsTest, ExcelMergeSkipsEmptyTable) {
  JobRunner runner;
  TempFolder folder;
  ExcelToVcfConfigInfo settings;
  settings.field_ids = {7};
  settings.header = true;
  std::vector<LoadedTable> items = {{u"a.csv", Table({{"全名", "A"}})},
                                    {u"b.csv", Table({{"全名"}})},
                                    {u"c.csv", Table({{"全名", "C"}})}};
  MergeExcelToVcfContext context(runner.hwnd(), items, settings, folder.File(u"m.vcf"));
  runner.Run<MergeExcelToVcfRunnable>(context, std::vector<uint32_t>(6, 1));
  EXPECT_EQ(context.GetOutcome(), ContextBase::kSuccess);
  EXPECT_EQ(ReadFileBytes(folder.File(u"m.vcf")), Card("FN:A\r\nN:;;;;\r\n") + Card("FN:C\r\nN:;;;;\r\n"));
  ASSERT_EQ(context.failures.size(), 1u);
  EXPECT_EQ(context.failures[0].code, ConversionResult::kNoData);
  EXPECT_EQ(context.failures[0].input_path, u"b.csv");
}

// The single cell of a.csv is empty: a row exists but gives no card. b.csv does give a card, which
// then cannot be saved because the folder is missing. The save failure is listed after the
// conversion failure, and with no item merged the outcome is kFailed.
TEST(MergeJobsTest, ExcelMergeEmptyCardsAndUnwritableOutput) {
  JobRunner runner;
  TempFolder folder;
  ExcelToVcfConfigInfo settings;
  settings.field_ids = {7};
  settings.header = false;
  std::vector<LoadedTable> items = {{u"a.csv", Table({{""}})}, {u"b.csv", Table({{"B"}})}};
  MergeExcelToVcfContext context(runner.hwnd(), items, settings, folder.File(u"no\\m.vcf"));
  runner.Run<MergeExcelToVcfRunnable>(context, std::vector<uint32_t>(4, 1));
  EXPECT_EQ(context.GetOutcome(), ContextBase::kFailed);
  ASSERT_EQ(context.failures.size(), 2u);
  EXPECT_EQ(context.failures[0].code, ConversionResult::kNothingToWrite)
      << "no card is an empty result, not a charset error";
  EXPECT_EQ(context.failures[1].code, ConversionResult::kSaveFailed);
}

// The column has two cells, so a row remains whether or not the first is taken as a heading. Only
// the cancel can explain the absent file.
TEST(MergeJobsTest, ExcelMergeCancelledWritesNothing) {
  JobRunner runner;
  TempFolder folder;
  ExcelToVcfConfigInfo settings;
  settings.field_ids = {7};
  MergeExcelToVcfContext context(runner.hwnd(), {{u"a.csv", Table({{"h", "A"}})}}, settings, folder.File(u"m.vcf"));
  runner.Run<MergeExcelToVcfRunnable>(context, {1, 1}, true);
  EXPECT_EQ(context.GetOutcome(), ContextBase::kCancelled);
  EXPECT_FALSE(FileExists(folder.File(u"m.vcf")));
}

// Maps two comma-separated columns to full name and birthday. The merge settings take the charset
// as text, "UTF-8" or "ANSI", where the single-file job takes a VcfCharset value.
TxtToVcfConfigInfo TxtSettings(const char* encoding) {
  TxtToVcfConfigInfo settings;
  settings.delimiter = u',';
  settings.field_ids = {7, 12};
  settings.header = false;
  settings.encoding = encoding;
  return settings;
}

// The vCard jobs and every merge say why a save failed: a folder this user
// may not write (sysfs refuses every new file) or a full disk (its Win32
// error, as no test can fill a disk).
TEST(MergeJobsTest, SaveFailuresSayWhy) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "disk full" : "denied");
    JobRunner runner;
    TempFolder folder;
    // The disk-full pass uses a real temporary folder, so only the injected error can stop the
    // save. The other pass relies on drive Z: leading to the host's root, as Wine maps it by
    // default.
    const std::u16string out = full ? folder.path() : std::u16string(u"Z:\\sys");
    const ConversionResult want = full ? ConversionResult::kNoRoom : ConversionResult::kDenied;
    // Must come before the first job, since all four saves below are expected to meet this error.
    if (full) SetWriteErrorForTesting(ERROR_DISK_FULL);
    TxtToVcfContext single(runner.hwnd(), u"A\n");
    single.delimiter = u'\t';
    single.options.field_ids = {7};
    single.output_path = out + u"\\one.vcf";
    runner.Run<TxtToVcfRunnable>(single, {1, 1, 1, 1});
    EXPECT_EQ(single.result_code, want);
    // The jobs report a failed save in different places: the single-file job and the vCard merge
    // in result_code, the Excel and text merges in the failure entry of the item.
    ExcelToVcfConfigInfo excel;
    excel.field_ids = {7};
    excel.header = false;
    MergeExcelToVcfContext excel_merge(runner.hwnd(), {{u"a.csv", Table({{"A"}})}}, excel, out + u"\\m.vcf");
    runner.Run<MergeExcelToVcfRunnable>(excel_merge, {1, 1});
    ASSERT_EQ(excel_merge.failures.size(), 1u);
    EXPECT_EQ(excel_merge.failures[0].code, want);
    MergeTxtToVcfContext txt_merge(runner.hwnd(), TxtSettings("UTF-8"), {{u"A\n", u"a.txt"}}, out + u"\\m.vcf");
    runner.Run<MergeTxtToVcfRunnable>(txt_merge, std::vector<uint32_t>(4, 1));
    ASSERT_EQ(txt_merge.GetFailures().size(), 1u);
    EXPECT_EQ(txt_merge.GetFailures()[0].code, want);
    VcfToExcelConfigInfo vcf;
    vcf.output_extension = u".csv";
    vcf.export_field_ids = {7};
    ColumnTable cards = Table({{"A"}});
    // The id has to match the exported field 7. Without a matching column the merge would end with
    // kNoData before reaching the save under test.
    cards.SetFieldId(0, 7);
    MergeVcfToExcelContext vcf_merge(runner.hwnd(), {{u"a.vcf", cards}}, vcf, out + u"\\m.csv");
    runner.Run<MergeVcfToExcelRunnable>(vcf_merge, {1});
    EXPECT_EQ(vcf_merge.result_code, want);
    // Clears the injected error, which would otherwise stay in force for later saves in this
    // process.
    SetWriteErrorForTesting(0);
    EXPECT_FALSE(FileExists(folder.File(u"one.vcf")) || FileExists(folder.File(u"m.vcf")));
  }
}

// Only a.txt gives a card. The emoji in b.txt has no ANSI form, c.txt has a row of two empty
// cells, and d.txt has no row. The good card is still written and the outcome is success, with the
// three failures listed in item order. Sixteen weights are four for each of the four items.
TEST(MergeJobsTest, TxtMergeKeepsGoodItems) {
  JobRunner runner;
  TempFolder folder;
  MergeTxtToVcfContext context(runner.hwnd(), TxtSettings("ANSI"),
                               {{u"A,1999.1.2\n", u"a.txt"}, {u"😀\n", u"b.txt"}, {u",\n", u"c.txt"}, {u"", u"d.txt"}},
                               folder.File(u"m.vcf"));
  runner.Run<MergeTxtToVcfRunnable>(context, std::vector<uint32_t>(16, 1));
  EXPECT_EQ(context.GetOutcome(), ContextBase::kSuccess);
  EXPECT_EQ(ReadFileBytes(folder.File(u"m.vcf")), Card("FN;CHARSET=GB2312:A\r\nBDAY:1999-01-02\r\nN;CHARSET=GB2312:;;;;\r\n"));
  auto failures = context.GetFailures();
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(failures[0].code, ConversionResult::kEncodeFailed);
  EXPECT_EQ(failures[1].code, ConversionResult::kNothingToWrite);
  EXPECT_EQ(failures[2].code, ConversionResult::kNothingToWrite);  // d.txt has no row
  EXPECT_TRUE(context.items[0].merged);
}

// When no item gives a card the merge as a whole fails and each item keeps its own failure. Both
// runs aim at the same path, so the final check covers the two of them.
TEST(MergeJobsTest, TxtMergeNothingMergedAndCancel) {
  JobRunner runner;
  TempFolder folder;
  MergeTxtToVcfContext empty(runner.hwnd(), TxtSettings("UTF-8"), {{u",\n", u"a.txt"}, {u",\n", u"b.txt"}},
                             folder.File(u"m.vcf"));
  runner.Run<MergeTxtToVcfRunnable>(empty, std::vector<uint32_t>(8, 1));
  EXPECT_EQ(empty.GetOutcome(), ContextBase::kFailed);
  EXPECT_EQ(empty.GetFailures().size(), 2u);
  EXPECT_EQ(empty.GetFailures()[1].code, ConversionResult::kNothingToWrite);
  // Cancel counts before "nothing merged".
  MergeTxtToVcfContext cancelled(runner.hwnd(), TxtSettings("UTF-8"), {{u",\n", u"a.txt"}}, folder.File(u"m.vcf"));
  runner.Run<MergeTxtToVcfRunnable>(cancelled, std::vector<uint32_t>(4, 1), true);
  EXPECT_EQ(cancelled.GetOutcome(), ContextBase::kCancelled);
  EXPECT_FALSE(FileExists(folder.File(u"m.vcf")));
}

// The merged table needs enough columns of each field for the item that has most of them. The
// first item has one telephone and the second has two, so the header is one full name and two
// telephones. Cells an item cannot fill stay empty: the rows are "A,1," and ",2,3".
TEST(MergeJobsTest, VcfMergeOneColumnSet) {
  JobRunner runner;
  TempFolder folder;
  ColumnTable first(ColumnTable::Columns{{"A"}, {"1"}});
  first.SetFieldId(0, kFieldFullName);
  first.SetFieldId(1, kFieldTel);
  ColumnTable second(ColumnTable::Columns{{"2"}, {"3"}});
  second.SetFieldId(0, kFieldTel);
  second.SetFieldId(1, kFieldTel);
  VcfToExcelConfigInfo settings;
  settings.output_extension = u".csv";
  settings.SetSelectedFieldIds({7, 13});
  MergeVcfToExcelContext context(runner.hwnd(), {{u"a.vcf", first}, {u"b.vcf", second}}, settings,
                                 folder.File(u"m.csv"));
  runner.Run<MergeVcfToExcelRunnable>(context, {1, 1});
  EXPECT_EQ(context.GetOutcome(), ContextBase::kSuccess);
  EXPECT_EQ(ReadFileBytes(folder.File(u"m.csv")), kBom + "全名,电话,电话\nA,1,\n,2,3\n");
}

// Three items get three weights, and the step index counts from 0, so a finished run stands at
// index 2 with 100 percent in total.
TEST(MergeJobsTest, VcfMergeAdvancesOneStepPerItem) {
  JobRunner runner;
  TempFolder folder;
  ColumnTable table(ColumnTable::Columns{{"A"}});
  table.SetFieldId(0, kFieldFullName);
  VcfToExcelConfigInfo settings;
  settings.output_extension = u".csv";
  settings.SetSelectedFieldIds({7});
  MergeVcfToExcelContext context(runner.hwnd(), {{u"a.vcf", table}, {u"b.vcf", table}, {u"c.vcf", table}},
                                 settings, folder.File(u"m.csv"));
  runner.Run<MergeVcfToExcelRunnable>(context, {1, 1, 1});
  EXPECT_EQ(context.GetOutcome(), ContextBase::kSuccess);
  // The writer ran in the last step, so the progress passed through all three.
  EXPECT_EQ(context.progress.GetCurrentIndex(), 2u);
  EXPECT_EQ(context.progress.GetTotalPercent(), 100u);
}

// Takes one table through three endings. First, the selection asks for 13 while the table has only
// full names, so there is no column to write and the item is recorded as failed.
TEST(MergeJobsTest, VcfMergeFailures) {
  JobRunner runner;
  TempFolder folder;
  ColumnTable only_fn(ColumnTable::Columns{{"A"}});
  only_fn.SetFieldId(0, kFieldFullName);
  VcfToExcelConfigInfo settings;
  settings.SetSelectedFieldIds({13});
  MergeVcfToExcelContext nothing(runner.hwnd(), {{u"a.vcf", only_fn}}, settings, folder.File(u"m.csv"));
  runner.Run<MergeVcfToExcelRunnable>(nothing, {1});
  EXPECT_EQ(nothing.GetOutcome(), ContextBase::kFailed);
  EXPECT_EQ(nothing.result_code, ConversionResult::kNoData);
  ASSERT_EQ(nothing.failures.size(), 1u);

  // The selection now matches, which moves the failure on to the save: the folder "no" is missing.
  settings.SetSelectedFieldIds({7});
  settings.output_extension = u".xlsx";
  MergeVcfToExcelContext unwritable(runner.hwnd(), {{u"a.vcf", only_fn}}, settings, folder.File(u"no\\m.xlsx"));
  runner.Run<MergeVcfToExcelRunnable>(unwritable, {1});
  EXPECT_EQ(unwritable.GetOutcome(), ContextBase::kFailed);
  EXPECT_EQ(unwritable.result_code, ConversionResult::kSaveFailed);

  // Same table and settings with a folder that exists, so the cancel alone keeps the file from
  // being written.
  MergeVcfToExcelContext cancelled(runner.hwnd(), {{u"a.vcf", only_fn}}, settings, folder.File(u"m.xlsx"));
  runner.Run<MergeVcfToExcelRunnable>(cancelled, {1}, true);
  EXPECT_EQ(cancelled.GetOutcome(), ContextBase::kCancelled);
  EXPECT_FALSE(FileExists(folder.File(u"m.xlsx")));
}

}  // namespace
