/*
 * Runs the load jobs for spreadsheets, plain text and vCards over files written to a temporary
 * folder, and checks both what they list and what they refuse. A typical test writes its files,
 * queues their paths in a context, lets the runner carry the job out, then compares the context's
 * results with the expected tables or text. Refusals do not come back in the results: they go to a
 * failure registry shared by the tests, which SetUp empties first and TakeFailures empties again.
 * For big or awkwardly cut files the expected table is computed here from the whole text, so that
 * reading in pieces must give the same answer.
 */
#include "engine/jobs/LoadJobs.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/charset/Charset.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "engine/vcard/VCardTableStream.h"
#include "engine/readers/CsvReader.h"
#include "engine/table/FieldId.h"
#include "tests/engine/jobs/JobRunner.h"
#include "platform/core/UnixPath.h"
#include "tests/support/UnixCommand.h"

namespace {

using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// The failures recorded since the last take, as code -> file names.
std::map<std::u16string, std::vector<std::u16string>> TakeFailures(const TempFolder& folder) {
  // Taking empties the registry, so a test that needs several groups must keep this map rather
  // than call twice. Looking up a text that was not recorded with [] gives an empty list, which
  // makes the comparison fail instead of throwing.
  std::map<std::u16string, std::vector<std::u16string>> out;
  // Cuts the folder and its separator off each path, so the paths must lie inside the test's
  // folder; substr throws on one that is too short.
  for (auto& group : GetLoadFailureRegistry().TakeFailures())
    for (auto& path : group.paths) out[group.text].push_back(path.substr(folder.path().size() + 1));
  return out;
}

// Writes each code unit low byte first and adds no mark: u'a' becomes 61 00 and u'张' (U+5F20)
// becomes 20 5F. Reading such bytes as UTF-8 would leave a NUL after each ASCII letter.
std::string Utf16LeUnmarked(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// Files held open for writing elsewhere while it lives, as an editor may
// hold them: such a file cannot be mapped and is read instead.
class HeldForWriting {
 public:
  explicit HeldForWriting(const std::vector<std::u16string>& paths) {
    for (const std::u16string& path : paths) {
      HANDLE file = testsupport::OpenForWriting(path);
      // A failed open marks the test as failed but does not stop it, so the bad handle is kept out
      // of the list that the destructor closes.
      EXPECT_NE(file, INVALID_HANDLE_VALUE);
      if (file != INVALID_HANDLE_VALUE) files_.push_back(file);
    }
  }
  ~HeldForWriting() {
    for (HANDLE file : files_) CloseHandle(file);
  }
  // The object owns its handles; a copy would close them a second time.
  HeldForWriting(const HeldForWriting&) = delete;
  HeldForWriting& operator=(const HeldForWriting&) = delete;

 private:
  std::vector<HANDLE> files_;
};

class LoadJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests find failures by their text, so the texts are registered before any job runs.
    RegisterLoadFailureTexts(GetLoadFailureRegistry());
    // The result is dropped on purpose: the registry outlives a test, and a refusal left by an
    // earlier one would otherwise be counted here.
    GetLoadFailureRegistry().TakeFailures();
  }
  // GoogleTest builds a new fixture for each test, so the runner and the folder are fresh each
  // time, unlike the registry.
  JobRunner runner;
  TempFolder folder;
};

// One run over ten paths, mixing good, refused and repeated ones, shows that a refused file
// neither stops the job nor disturbs the order of the results.
TEST_F(LoadJobsTest, ExcelJobReadsGoodFilesAndRecordsTheRest) {
  // Four cells a row with mixed line ends. The row of commas between 张 and 李 is dropped although
  // it is not the last, which leaves three rows; the trailing comma's column is dropped as well.
  WriteFileBytes(folder.File(u"good.csv"), "\xEF\xBB\xBF姓,,电话,\r\n张,,138,\r\n,,,\r\n李,,139,\n");
  WriteFileBytes(folder.File(u"notes.txt"), "x");
  // The content is fine, but the suffix is matched by case, so this one is refused as a wrong
  // format.
  WriteFileBytes(folder.File(u"upper.CSV"), "a,b\n");
  WriteFileBytes(folder.File(u"empty.csv"), "");
  WriteFileBytes(folder.File(u"binary.csv"), "\xFF\xFF\xFF\xFF");
  WriteFileBytes(folder.File(u"broken.xlsx"), "not a workbook");
  WriteFileBytes(folder.File(u"known.csv"), "a\n");
  WriteFileBytes(folder.File(u"blank.csv"), ",,\n,,\n");
  LoadExcelContext context(runner.hwnd());
  // A path the caller already has is refused as existing. The second good.csv in the list below
  // gets the same answer, because the first one was taken in this very run.
  context.known_paths = {folder.File(u"known.csv")};
  for (const char16_t* name : {u"good.csv", u"notes.txt", u"upper.CSV", u"empty.csv", u"binary.csv", u"broken.xlsx",
                               u"known.csv", u"missing.csv", u"good.csv", u"blank.csv"})
    context.input_paths.push_back(folder.File(name));
  runner.Run<LoadExcelRunnable>(context, {1});
  EXPECT_EQ(context.GetOutcome(), ContextBase::kSuccess);
  // Just good.csv and blank.csv are listed, in input order; blank.csv holds nothing but commas and
  // still counts as loaded.
  ASSERT_EQ(context.results.size(), 2u);
  EXPECT_EQ(context.results[0].input_path, folder.File(u"good.csv"));
  const ColumnTable& table = context.results[0].table;
  // The empty inner column stays, the empty last column and row go.
  ASSERT_EQ(table.ColumnCount(), 3u);
  EXPECT_EQ(table.GetConstColumn(0), (ColumnTable::Column{"姓", "张", "李"}));
  EXPECT_EQ(table.GetConstColumn(1), (ColumnTable::Column{"", "", ""}));
  EXPECT_EQ(table.GetConstColumn(2), (ColumnTable::Column{"电话", "138", "139"}));
  EXPECT_TRUE(context.results[1].table.IsEmpty()) << "all-empty cells: listed without columns";
  auto failures = TakeFailures(folder);
  EXPECT_EQ(failures[u"不兼容该文件格式"], (std::vector<std::u16string>{u"notes.txt", u"upper.CSV"}));
  EXPECT_EQ(failures[u"源数据为空"], std::vector<std::u16string>{u"empty.csv"});
  EXPECT_EQ(failures[u"转换编码时出错"], std::vector<std::u16string>{u"binary.csv"});
  EXPECT_EQ(failures[u"已存在文件"], (std::vector<std::u16string>{u"known.csv", u"good.csv"}));
  EXPECT_EQ(failures[u"无法打开文件"], std::vector<std::u16string>{u"missing.csv"});
  // The text a damaged workbook is recorded under is not fixed here, so the name is counted over
  // all groups; exactly one means it was neither lost nor recorded twice.
  size_t recorded = 0;
  for (auto& [text, names] : failures) recorded += std::count(names.begin(), names.end(), u"broken.xlsx");
  EXPECT_EQ(recorded, 1u) << "a damaged workbook is recorded";
  // Refused files count as progress too, otherwise the run would end below 100.
  EXPECT_EQ(context.progress.GetTotalPercent(), 100u);
}

// UTF-16 without a byte-order mark, CR-only line ends, a zero-byte workbook
// and a file that would pad to a huge table, each with its honest result.
TEST_F(LoadJobsTest, ExcelJobReadsOddFilesHonestly) {
  const std::string utf16 = Utf16LeUnmarked(u"姓名,电话\r\nab,138\r\n");
  WriteFileBytes(folder.File(u"utf16.csv"), utf16);
  // If a lone CR did not end a line, these bytes would be a single row; the checks below expect
  // "a" and "c" in the first of two columns.
  WriteFileBytes(folder.File(u"mac.csv"), "a,b\rc,d\r");
  WriteFileBytes(folder.File(u"zero.xlsx"), "");
  std::string wide;
  // A file of about 142 KB: 1,000 rows of one cell and a last row of 70,001. Padded to the widest
  // row that is 1,001 x 70,001, some 70 million cells. The ragged file of a later test, 60,001
  // columns by 1,001 rows, still loads, so take care when changing either size.
  for (int r = 0; r < 1000; ++r) wide += "a\n";
  for (int f = 0; f < 70000; ++f) wide += "b,";
  WriteFileBytes(folder.File(u"wide.csv"), wide + "c\n");
  LoadExcelContext context(runner.hwnd());
  for (const char16_t* name : {u"utf16.csv", u"mac.csv", u"zero.xlsx", u"wide.csv"})
    context.input_paths.push_back(folder.File(name));
  runner.Run<LoadExcelRunnable>(context, {1});
  ASSERT_EQ(context.results.size(), 2u);
  const ColumnTable& utf16_table = context.results[0].table;
  ASSERT_EQ(utf16_table.ColumnCount(), 2u);
  EXPECT_EQ(utf16_table.GetConstColumn(0), (ColumnTable::Column{"姓名", "ab"})) << "decoded, no NUL bytes";
  EXPECT_EQ(utf16_table.GetConstColumn(1), (ColumnTable::Column{"电话", "138"}));
  const ColumnTable& mac = context.results[1].table;
  ASSERT_EQ(mac.ColumnCount(), 2u);
  EXPECT_EQ(mac.GetConstColumn(0), (ColumnTable::Column{"a", "c"}));
  auto failures = TakeFailures(folder);
  EXPECT_EQ(failures[u"源数据为空"], std::vector<std::u16string>{u"zero.xlsx"});
  EXPECT_EQ(failures[tablelimits::kTooLargeText], std::vector<std::u16string>{u"wide.csv"});
}

// The text job hands back the decoded text as it stands: tabs and CRLF are kept and no columns are
// split here.
TEST_F(LoadJobsTest, TxtJobDecodesUnmarkedUtf16) {
  const std::string utf16 = Utf16LeUnmarked(u"张三\t138\r\nLi\t139\r\n");
  WriteFileBytes(folder.File(u"utf16.txt"), utf16);
  LoadTxtContext context(runner.hwnd());
  context.input_paths.push_back(folder.File(u"utf16.txt"));
  runner.Run<LoadTxtRunnable>(context, {1, 12, 3, 1});
  ASSERT_EQ(context.results.size(), 1u);
  EXPECT_EQ(context.results[0].text, u"张三\t138\r\nLi\t139\r\n");
}

TEST_F(LoadJobsTest, CancelBeforeStartRecordsNothing) {
  WriteFileBytes(folder.File(u"a.csv"), "a\n");
  LoadExcelContext context(runner.hwnd());
  // b.txt does not exist and has a suffix this job refuses, so a loop that looked at it even once
  // would leave a failure behind.
  context.input_paths = {folder.File(u"a.csv"), folder.File(u"b.txt")};
  // The last argument asks for the cancel before the job starts, so the outcome must be cancelled
  // with neither results nor failures.
  runner.Run<LoadExcelRunnable>(context, {1}, true);
  EXPECT_EQ(context.GetOutcome(), ContextBase::kCancelled);
  EXPECT_TRUE(context.results.empty());
  EXPECT_TRUE(TakeFailures(folder).empty());
}

TEST_F(LoadJobsTest, TxtJobReadsBinaryAndRecordsFailures) {
  WriteFileBytes(folder.File(u"good.txt"), "\xEF\xBB\xBF张\t138\r\n李\t139\r\n");
  WriteFileBytes(folder.File(u"empty.txt"), "");
  WriteFileBytes(folder.File(u"bad.txt"), "\xFF\xFF\xFF");
  WriteFileBytes(folder.File(u"table.csv"), "a");
  LoadTxtContext context(runner.hwnd());
  // good.txt comes twice and gone.txt is never written, so one list covers the duplicate and the
  // missing file beside the three refused for content or suffix.
  for (const char16_t* name : {u"good.txt", u"empty.txt", u"bad.txt", u"table.csv", u"gone.txt", u"good.txt"})
    context.input_paths.push_back(folder.File(name));
  runner.Run<LoadTxtRunnable>(context, {1, 12, 3, 1});
  EXPECT_EQ(context.GetOutcome(), ContextBase::kSuccess);
  ASSERT_EQ(context.results.size(), 1u);
  EXPECT_EQ(context.results[0].text, u"张\t138\r\n李\t139\r\n") << "read in binary, byte-order mark gone";
  // A file that cannot be opened is reported in two places: in this list with its full path, and
  // in the registry under its text.
  EXPECT_EQ(context.unopened_paths, std::vector<std::u16string>{folder.File(u"gone.txt")});
  auto failures = TakeFailures(folder);
  EXPECT_EQ(failures[u"源数据为空"], std::vector<std::u16string>{u"empty.txt"});
  EXPECT_EQ(failures[u"转换编码时出错"], std::vector<std::u16string>{u"bad.txt"});
  EXPECT_EQ(failures[u"不兼容该文件格式"], std::vector<std::u16string>{u"table.csv"});
  EXPECT_EQ(failures[u"无法打开文件"], std::vector<std::u16string>{u"gone.txt"});
  EXPECT_EQ(failures[u"已存在文件"], std::vector<std::u16string>{u"good.txt"});
}

// FF FE is the little-endian byte-order mark, matching the byte order of the helper it calls.
std::string Utf16Le(const std::u16string& text) { return "\xFF\xFE" + Utf16LeUnmarked(text); }

// The column of an id, or an empty list.
ColumnTable::Column ColumnOf(const ColumnTable& table, int32_t id, int nth = 0) {
  for (size_t c = 0; c < table.ColumnCount(); ++c)
    if (table.GetFieldId(c) == id && nth-- == 0) return table.GetConstColumn(c);
  return {};
}

// Each card becomes a row and each field a column, and a field that a card lacks is an empty cell,
// so the columns stay equally long.
TEST_F(LoadJobsTest, VcfJobMapsCardsAndRecordsFailures) {
  // The first card's two TEL lines need two columns, so the second card gets an empty cell in the
  // other. The address joins its filled parts with spaces and skips the empty ones. X-QQ and the
  // custom property typed QQ end up in the same column, the former without its "x-apple:" prefix.
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Li;Lei;;;\r\nTEL:1\r\nTEL:2\r\n"
      "ADR;TYPE=HOME:;;Main St 5;Town;;100000;China\r\nX-QQ:x-apple:456\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0\r\nTEL;CELL:3\r\n"
      "X-CUSTOM;TYPE=QQ:123\r\nEND:VCARD\r\n";
  WriteFileBytes(folder.File(u"good.vcf"), cards);
  WriteFileBytes(folder.File(u"wide.vcf"), Utf16Le(u"BEGIN:VCARD\r\nFN:王五\r\nEND:VCARD\r\n"));
  WriteFileBytes(folder.File(u"empty.vcf"), "");
  // Not empty and readable, but without BEGIN:VCARD, so it counts as a parse failure and not as an
  // empty source.
  WriteFileBytes(folder.File(u"plain.vcf"), "FN:nobody\r\n");
  // The same bytes as good.vcf, so the capital suffix alone is what gets it refused.
  WriteFileBytes(folder.File(u"card.VCF"), cards);
  LoadVcfContext context(runner.hwnd(), {}, {});
  for (const char16_t* name : {u"good.vcf", u"wide.vcf", u"empty.vcf", u"plain.vcf", u"card.VCF", u"gone.vcf"})
    context.input_paths.push_back(folder.File(name));
  runner.Run<LoadVcfRunnable>(context, {1});
  EXPECT_EQ(context.GetOutcome(), ContextBase::kSuccess);
  auto loaded = context.GetLoadedFiles();
  ASSERT_EQ(loaded.size(), 2u);
  const ColumnTable& table = loaded[0].table;
  ASSERT_EQ(table.RowCount(), 2u);
  EXPECT_EQ(ColumnOf(table, kFieldFamilyName), (ColumnTable::Column{"Li", "张"})) << "a lone family part is kept";
  EXPECT_EQ(ColumnOf(table, kFieldGivenName), (ColumnTable::Column{"Lei", ""}));
  EXPECT_EQ(ColumnOf(table, kFieldTel, 0), (ColumnTable::Column{"1", "3"}));
  EXPECT_EQ(ColumnOf(table, kFieldTel, 1), (ColumnTable::Column{"2", ""}));
  EXPECT_EQ(ColumnOf(table, kFieldAddress), (ColumnTable::Column{"Main St 5 Town 100000 China", ""}));
  EXPECT_EQ(ColumnOf(table, kFieldQq, 0), (ColumnTable::Column{"456", "123"}));
  EXPECT_EQ(ColumnOf(loaded[1].table, kFieldFullName), ColumnTable::Column{"王五"}) << "UTF-16 file loads";
  auto failures = TakeFailures(folder);
  EXPECT_EQ(failures[u"源数据为空"], std::vector<std::u16string>{u"empty.vcf"});
  EXPECT_EQ(failures[u"解析失败"], std::vector<std::u16string>{u"plain.vcf"});
  EXPECT_EQ(failures[u"不兼容该文件格式"], std::vector<std::u16string>{u"card.VCF"});
  EXPECT_EQ(failures[u"无法打开文件"], std::vector<std::u16string>{u"gone.vcf"});
}

// The values come back as they were before the writer escaped them.
// A quoted-printable value that decodes to bytes of no known charset (0xFF
// is neither UTF-8 nor GBK) is kept as U+FFFD, so the tables written from
// it are valid UTF-8.
TEST_F(LoadJobsTest, VcfStrayDecodedBytesBecomeReplacementCharacters) {
  WriteFileBytes(folder.File(u"stray.vcf"),
                 "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:a=FFb\r\nEND:VCARD\r\n");
  LoadVcfContext context(runner.hwnd(), {folder.File(u"stray.vcf")}, {});
  runner.Run<LoadVcfRunnable>(context, {1});
  ASSERT_EQ(context.results.size(), 1u);
  // The literal is in two pieces because a "b" right after \xBF would be read as another hex digit
  // of the escape.
  EXPECT_EQ(ColumnOf(context.results[0].table, kFieldFullName), (ColumnTable::Column{"a\xEF\xBF\xBD" "b"}));
}

// One file holds a card of each version, so the rules must follow the card and not the file.
TEST_F(LoadJobsTest, VcfEscapesAreUndoneByTheCardsVersion) {
  WriteFileBytes(folder.File(u"escaped.vcf"),
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O\\;Neil;Ann;;;\r\nNOTE:a\\, b\\nc \\\\ d\r\n"
                 "ADR:;;Main\\, 5;Town;;;\r\nEND:VCARD\r\n"
                 "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Wu;Di\r\nNOTE:C:\\new\\; x\r\nEND:VCARD\r\n");
  LoadVcfContext context(runner.hwnd(), {folder.File(u"escaped.vcf")}, {});
  runner.Run<LoadVcfRunnable>(context, {1});
  auto loaded = context.GetLoadedFiles();
  ASSERT_EQ(loaded.size(), 1u);
  const ColumnTable& table = loaded[0].table;
  EXPECT_EQ(ColumnOf(table, kFieldFamilyName), (ColumnTable::Column{"O;Neil", "Wu"}));
  EXPECT_EQ(ColumnOf(table, kFieldGivenName), (ColumnTable::Column{"Ann", "Di"}));
  EXPECT_EQ(ColumnOf(table, kFieldNote), (ColumnTable::Column{"a, b\nc \\ d", "C:\\new; x"}));
  EXPECT_EQ(ColumnOf(table, kFieldAddress), (ColumnTable::Column{"Main, 5 Town", ""}));
}

// Big files are read in parts straight from the disk when they are UTF-8
// and whole otherwise; either way the table is the whole text's.
TEST_F(LoadJobsTest, BigVcfFilesGiveTheTableOfTheirWholeText) {
  std::string cards;
  // A card takes about 115 bytes and the photo below 3 MiB of the 9, so some 54,000 cards come
  // out; the check for more than 50,000 rows depends on these sizes.
  for (int i = 0; cards.size() < (9u << 20); ++i) {
    const std::string n = std::to_string(i);
    cards += "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0;" + n +
             "\r\nTEL;CELL:138" + n + "\r\n";
    // Some cards carry a second number, an e-mail and a note with a soft line break. These columns
    // first appear at card 5 and are filled every 97 cards, so parts of the file must agree on
    // columns that most of their cards lack.
    if (i % 97 == 5) cards += "TEL:2\r\nEMAIL:a" + n + "@b.cn\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nb\r\n";
    // A single value of 3 MiB in the middle of the file, far longer than the cards around it.
    if (i == 20000) cards += "PHOTO;ENCODING=BASE64:" + std::string(3u << 20, 'Q') + "\r\n";
    cards += "END:VCARD\r\n";
  }
  const struct {
    const char16_t* name;
    std::string bytes;
  } files[] = {
      {u"big.vcf", cards},
      {u"big-mark.vcf", "\xEF\xBB\xBF" + cards},
      // Other bytes at the end: the whole file is converted first.
      {u"big-code-page.vcf", cards + "BEGIN:VCARD\r\nFN:\xD5\xC5\xC8\xFD\r\nEND:VCARD\r\n"},
  };
  LoadVcfContext context(runner.hwnd(), {}, {});
  for (const auto& file : files) {
    WriteFileBytes(folder.File(file.name), file.bytes);
    context.input_paths.push_back(folder.File(file.name));
  }
  runner.Run<LoadVcfRunnable>(context, {1});
  auto loaded = context.GetLoadedFiles();
  ASSERT_EQ(loaded.size(), std::size(files));
  for (size_t i = 0; i < loaded.size(); ++i) {
    // Works on a copy, as the text is prepared in place. The charset that comes back describes the
    // prepared text and has to go with it into ReadCardsToTable.
    std::string text = files[i].bytes;
    const vcfload::VCardTextCharset converted = vcfload::PrepareVCardText(text);
    const std::atomic<bool> cancel{false};
    ColumnTable whole;
    ASSERT_EQ(vcfload::ReadCardsToTable(text, converted, cancel, nullptr, whole), LoadResult::kOk);
    EXPECT_GT(whole.RowCount(), 50000u);
    // The ids are compared as well as the cells: equal columns under the wrong fields would
    // otherwise pass.
    EXPECT_EQ(loaded[i].table.FieldIds(), whole.FieldIds()) << i;
    EXPECT_TRUE(loaded[i].table.ColumnsView() == whole.ColumnsView()) << i;
  }
}

// Big CSV files are checked piece by piece on all cores when they are UTF-8
// (pieces cut next to three-byte characters), mapped or, while held open for
// writing, read on all cores; whole otherwise.
TEST_F(LoadJobsTest, BigCsvFilesGiveTheColumnsOfTheirWholeText) {
  std::string rows, ascii_rows;
  for (int i = 0; rows.size() < (3u << 20); ++i) {
    // The quoted cell holds a comma and a line break, so a piece that starts after some newline
    // may start inside a cell. At about 45 bytes a row, 3 MiB gives roughly 70,000 rows, above the
    // 50,000 checked below.
    rows += "张三" + std::to_string(i) + ",\"备注,\n第二行\"," + std::to_string(13800000000LL + i) + "\r\n";
    ascii_rows += "Li " + std::to_string(i) + ",\"a,\nb\"," + std::to_string(13800000000LL + i) + "\r\n";
  }
  const struct {
    const char16_t* name;
    std::string bytes;
  } files[] = {
      {u"big.csv", rows},
      {u"big-mark.csv", "\xEF\xBB\xBF" + rows},
      {u"big-code-page.csv", ascii_rows + "\xD5\xC5,1\r\n"},
  };
  std::vector<std::u16string> paths;
  for (const auto& file : files) {
    WriteFileBytes(folder.File(file.name), file.bytes);
    paths.push_back(folder.File(file.name));
  }
  // Both passes read the same files and must give the same columns. They are written before the
  // loop because the second pass holds them open.
  for (const bool held : {false, true}) {
    // Lives for one pass, so its handles stay open during the whole run and are closed before the
    // next one; in the first pass the list is empty and nothing is held.
    const HeldForWriting writers(held ? paths : std::vector<std::u16string>{});
    LoadExcelContext context(runner.hwnd());
    context.input_paths = paths;
    runner.Run<LoadExcelRunnable>(context, {1});
    ASSERT_EQ(context.results.size(), std::size(files));
    for (size_t i = 0; i < std::size(files); ++i) {
      std::string text = files[i].bytes;
      // Converts the copy in place, which also covers the file with a mark and the one in another
      // code page; the split below expects UTF-8.
      ASSERT_TRUE(DetectAndConvertCharsetInPlace(kCharsetUtf8, text));
      const std::atomic<bool> cancel{false};
      ColumnTable::Columns whole;
      ASSERT_GT(SplitCsvColumns(text, ",", cancel, nullptr, whole), 50000u);
      EXPECT_TRUE(context.results[i].table.ColumnsView() == whole) << i << (held ? ", held open" : "");
    }
  }
}

// BEGIN:VCARD is looked for in the first MiB: past the first 64 KiB the
// file still loads (in UTF-16 too), past the MiB it is refused.
TEST_F(LoadJobsTest, VcfMarkerBeyondProbeWindowIsParseFailure) {
  const std::string card = "\nBEGIN:VCARD\nFN:A\nEND:VCARD\n";
  std::string utf16 = "\xFF\xFE";
  // An ASCII character followed by a zero byte is its little-endian UTF-16 unit. The 0x30000
  // characters put the marker about 384 KiB into the file, past 64 KiB yet inside the first MiB.
  for (const char c : std::string(0x30000, 'x') + card) utf16 += {c, '\0'};
  // The marker starts 17 bytes past the MiB, 16 from the filler and one from the newline, while in
  // later.vcf it starts just after 128 KiB.
  WriteFileBytes(folder.File(u"late.vcf"), std::string(0x100000 + 16, 'x') + card);
  WriteFileBytes(folder.File(u"later.vcf"), std::string(0x20000, 'x') + card);
  WriteFileBytes(folder.File(u"wide.vcf"), utf16);
  LoadVcfContext context(runner.hwnd(), {folder.File(u"late.vcf"), folder.File(u"later.vcf"), folder.File(u"wide.vcf")},
                         {});
  runner.Run<LoadVcfRunnable>(context, {1});
  const std::vector<LoadedTable> loaded = context.GetLoadedFiles();
  ASSERT_EQ(loaded.size(), 2u);
  for (const LoadedTable& table : loaded) EXPECT_EQ(table.table.RowCount(), 1u);
  EXPECT_EQ(TakeFailures(folder)[u"解析失败"], std::vector<std::u16string>{u"late.vcf"});
}

// The probe asks only for BEGIN:VCARD in the first MiB: a card that ends
// after it (a contact with a large photo) is read, on the whole-file road
// and on the road in parts from the disk; a file that is no vCard at all is
// refused from its head; a table past the limits is too large.
TEST_F(LoadJobsTest, VcfProbeLongCardsAndLimits) {
  // The value alone is 1.5 MiB, so END:VCARD lies beyond the MiB that is probed.
  const std::string photo = "PHOTO;ENCODING=b:" + std::string(0x180000, 'A') + "\r\n";
  const std::string long_card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Photo\r\n" + photo + "END:VCARD\r\n";
  // The long card comes first and small ones fill the file up to 9 MiB, so its END:VCARD has to be
  // found before any of them can be read.
  std::string big = long_card;
  while (big.size() < 0x900000) big += "BEGIN:VCARD\r\nFN:Row\r\nEND:VCARD\r\n";
  // Repeated numbers get a column each, so this one card asks for 100,000 columns, and the 200
  // small cards after it would each be padded to that width.
  std::string many_tels = "BEGIN:VCARD\r\n";
  for (int i = 0; i < 100000; ++i) many_tels += "TEL:1\r\n";
  many_tels += "END:VCARD\r\n";
  for (int i = 0; i < 200; ++i) many_tels += "BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n";
  WriteFileBytes(folder.File(u"photo.vcf"), long_card);
  WriteFileBytes(folder.File(u"big.vcf"), big);
  WriteFileBytes(folder.File(u"text.vcf"), std::string(0x300000, 'x'));
  WriteFileBytes(folder.File(u"tels.vcf"), many_tels);
  LoadVcfContext context(runner.hwnd(),
                         {folder.File(u"photo.vcf"), folder.File(u"big.vcf"), folder.File(u"text.vcf"),
                          folder.File(u"tels.vcf")},
                         {});
  runner.Run<LoadVcfRunnable>(context, {1});
  const std::vector<LoadedTable> loaded = context.GetLoadedFiles();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].table.RowCount(), 1u);
  EXPECT_GT(loaded[1].table.RowCount(), 1000u);
  // The first row is the long card: its name is read even though its end lies past the probed
  // part.
  EXPECT_EQ(loaded[1].table.GetConstColumn(1)[0], "Photo");
  auto failures = TakeFailures(folder);
  EXPECT_EQ(failures[u"解析失败"], std::vector<std::u16string>{u"text.vcf"});
  EXPECT_EQ(failures[tablelimits::kTooLargeText], std::vector<std::u16string>{u"tels.vcf"});
}

}  // namespace

namespace {

// The one loop of the load jobs: a reader that throws loses its file (out of
// memory as too large, anything else as a read fault) and the run goes on;
// kCancelled from a reader ends it.
TEST_F(LoadJobsTest, LoopKeepsGoingPastAThrowingReaderAndStopsOnCancel) {
  // The names are queued in order; read holds those the reader finished, and failures is compared
  // as a whole, so an unexpected group fails the case too.
  struct Case {
    std::vector<std::u16string> names;
    std::map<std::u16string, std::vector<std::u16string>> failures;
    std::vector<std::u16string> read;
    int32_t outcome;
  };
  // In the first case b.txt is refused by the gate before the reader is called. In the second
  // c.vcf is never reached, and the cancelled file itself is not recorded as a failure.
  const Case cases[] = {
      {{u"a.vcf", u"throws.vcf", u"nomem.vcf", u"b.txt", u"c.vcf"},
       {{u"读取文件时出错", {u"throws.vcf"}}, {u"文件过大：行数、列数或文字量超出可读取的上限", {u"nomem.vcf"}}, {u"不兼容该文件格式", {u"b.txt"}}},
       {u"a.vcf", u"c.vcf"},
       ContextBase::kSuccess},
      {{u"a.vcf", u"stop.vcf", u"c.vcf"}, {}, {u"a.vcf"}, ContextBase::kCancelled},
  };
  for (const Case& c : cases) {
    ContextBase context;
    std::vector<std::u16string> paths, read;
    for (const auto& name : c.names) paths.push_back(folder.File(name));
    LoadInputGate gate({}, {u".vcf"});
    SharedText name;
    std::atomic<int32_t> index{-1};
    // No file is written for this test: the reader goes by the name alone, so the loop is tested
    // apart from the disk.
    RunLoadLoop(context, paths, gate, {name, index, 0}, [&](const std::u16string& path) {
      const std::u16string file = path.substr(folder.path().size() + 1);
      if (file == u"throws.vcf") throw std::runtime_error("reader fault");
      // std::bad_alloc is a std::exception like the runtime_error above, so the loop has to tell
      // it apart before any general handling, or it would be recorded as a read fault.
      if (file == u"nomem.vcf") throw std::bad_alloc();
      if (file == u"stop.vcf") return LoadResult::kCancelled;
      read.push_back(file);
      return LoadResult::kOk;
    }, [] {});
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(TakeFailures(folder), c.failures);
    EXPECT_EQ(context.GetOutcome(), c.outcome);
  }
}

// A file another program changes while it loads (a Unix program, which no
// sharing mode stops) is refused as changed, never listed with part of its
// contacts; the files beside it load as ever.
TEST_F(LoadJobsTest, FileChangedByAnotherProgramWhileItLoadsIsRefused) {
  std::string csv = "姓名,电话\n", txt = "姓名\t电话\n", vcf;
  for (int i = 0; i < 400; ++i) {
    csv += "张" + std::to_string(i) + ",138" + std::to_string(i) + "\n";
    txt += "李" + std::to_string(i) + "\t139" + std::to_string(i) + "\n";
    vcf += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:王" + std::to_string(i) + "\r\nTEL:137" + std::to_string(i) +
           "\r\nEND:VCARD\r\n";
  }
  struct Case {
    std::u16string changed, kept;
    std::string bytes;
    bool shorten;  // else the same size with a new write time
  };
  // The suffix picks the job below, so all three jobs are covered. The touched files keep their
  // size, which means that comparing sizes alone would not notice them.
  const Case cases[] = {
      {u"cut.csv", u"kept.csv", csv, true},        {u"touched.csv", u"kept.csv", csv, false},
      {u"cut.txt", u"kept.txt", txt, true},        {u"cut.vcf", u"kept.vcf", vcf, true},
      {u"touched.vcf", u"kept.vcf", vcf, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.changed.begin(), c.changed.end()));
    const std::u16string changed = folder.File(c.changed), kept = folder.File(c.kept);
    ASSERT_TRUE(WriteFileBytes(changed, c.bytes));
    ASSERT_TRUE(WriteFileBytes(kept, c.bytes));
    // The hook runs while the job is loading and changes just the one file. The new write time is
    // older than the real one, so the job has to look for a different time, not a later one.
    SetLoadReadHookForTesting([&](const std::u16string& path) {
      if (path != changed) return;
      EXPECT_TRUE(c.shorten ? testsupport::ResizeFromUnix(path, c.bytes.size() / 2)
                            : testsupport::RunUnixCommand({"/usr/bin/touch", "-d", "2001-02-03", ToUnixPath(path)}));
    });
    const std::vector<std::u16string> paths = {changed, kept};
    std::vector<std::u16string> listed;
    if (c.changed.ends_with(u".txt")) {
      LoadTxtContext context(runner.hwnd());
      context.input_paths = paths;
      runner.Run<LoadTxtRunnable>(context, {1});
      for (const auto& r : context.results) listed.push_back(r.input_path);
    } else if (c.changed.ends_with(u".vcf")) {
      LoadVcfContext context(runner.hwnd(), paths, {});
      runner.Run<LoadVcfRunnable>(context, {1});
      for (const auto& r : context.results) listed.push_back(r.input_path);
    } else {
      LoadExcelContext context(runner.hwnd());
      context.input_paths = paths;
      runner.Run<LoadExcelRunnable>(context, {1});
      for (const auto& r : context.results) listed.push_back(r.input_path);
    }
    // The hook refers to locals of this pass, so it is removed before they go out of scope and
    // before another job could call it.
    SetLoadReadHookForTesting(nullptr);
    EXPECT_EQ(listed, std::vector<std::u16string>{kept});
    auto failures = TakeFailures(folder);
    EXPECT_EQ(failures, (std::map<std::u16string, std::vector<std::u16string>>{
                            {u"文件在读取时被修改，请在其他程序写完后重新添加", {c.changed}}}));
  }
}

// A csv is checked for UTF-8 piece by piece on all cores: a character a
// piece's end cuts is whole UTF-8 all the same, and a broken one there is
// not (the file is then converted as any other).
TEST_F(LoadJobsTest, Utf8CheckedAcrossTheReadsPieces) {
  // The characters fall on a cut just as long as this equals the size of the reader's pieces; with
  // another size the test could pass without testing any cut.
  constexpr size_t kPiece = size_t{2} << 20;
  const struct {
    const char* bytes;
    size_t before;  // of its bytes before the piece's end
  } cases[] = {{"é", 1},     {"张", 1},         {"张", 2},           {"😀", 1}, {"😀", 2}, {"😀", 3},
               {"\x80", 0}, {"\xE5\xBC", 1}, {"\xE5\xBC", 2}, {"\xF0\x9F\x98", 3}, {"\xC3\xA9\xA9", 2}};
  std::vector<std::u16string> paths;
  std::vector<std::string> contents;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string bytes = "姓名,电话\n";
    // Fills up to the piece's end less the character's leading bytes. The comma added next would
    // push the character one byte too far, so one filler byte is erased again. With before = 1 the
    // character starts at byte 2,097,151, and its first byte is the last of the first piece.
    bytes += std::string(kPiece - cases[i].before - bytes.size(), 'x');
    bytes += std::string(",") + cases[i].bytes + ",尾\n李四,139\n";
    bytes.erase(kPiece - cases[i].before - 1, 1);  // the comma ends where the character starts
    paths.push_back(folder.File(u"piece" + std::u16string(1, char16_t(u'a' + i)) + u".csv"));
    ASSERT_TRUE(WriteFileBytes(paths.back(), bytes));
    contents.push_back(bytes);
  }
  LoadExcelContext context(runner.hwnd());
  context.input_paths = paths;
  runner.Run<LoadExcelRunnable>(context, {1});
  // Serves as the number of expected results and as the split between the two groups, so a new
  // whole character must go before the broken ones and raise it.
  constexpr size_t kWhole = 6;  // the first cases are whole characters, the rest broken ones
  ASSERT_EQ(context.results.size(), kWhole);
  for (size_t i = 0; i < kWhole; ++i) {
    SCOPED_TRACE(i);
    const std::atomic<bool> cancel{false};
    ColumnTable::Columns whole;
    ASSERT_GT(SplitCsvColumns(contents[i], ",", cancel, nullptr, whole), 0u);
    EXPECT_EQ(context.results[i].input_path, paths[i]);
    EXPECT_TRUE(context.results[i].table.ColumnsView() == whole);
  }
  // The broken ones are a stray continuation byte that opens the second piece, characters with
  // their last byte missing, and a whole é followed by one continuation byte too many.
  const std::vector<std::u16string> broken(paths.begin() + kWhole, paths.end());
  std::vector<std::u16string> names;
  for (const auto& path : broken) names.push_back(path.substr(folder.path().size() + 1));
  EXPECT_EQ(TakeFailures(folder)[u"转换编码时出错"], names) << "no broken character passes as UTF-8";
}

// A small ragged file (a header of 60,001 cells over a thousand short rows)
// costs what its cells do: its short rows read as padded to the widest, but
// the padding takes no room.
TEST_F(LoadJobsTest, RaggedCsvPaddingTakesNoRoom) {
  // 60,000 commas make 60,001 cells, with "z" in the last. The rows b0 to b999 have one cell each,
  // so row 1000 is "b999".
  std::string csv = "a" + std::string(59999, ',') + ",z\n";
  for (int r = 0; r < 1000; ++r) csv += "b" + std::to_string(r) + "\n";
  WriteFileBytes(folder.File(u"ragged.csv"), csv);
  LoadExcelContext context(runner.hwnd());
  context.input_paths = {folder.File(u"ragged.csv")};
  runner.Run<LoadExcelRunnable>(context, {1});
  ASSERT_EQ(context.results.size(), 1u);
  const ColumnTable& table = context.results[0].table;
  ASSERT_EQ(table.ColumnCount(), 60001u);
  ASSERT_EQ(table.RowCount(), 1001u);
  EXPECT_EQ(table.GetConstColumn(0)[1000], "b999");
  EXPECT_EQ(table.GetConstColumn(60000)[0], "z");
  EXPECT_EQ(table.GetConstColumn(60000)[1000], "");
  // The file has 61,001 cells of its own against 60,000,000 of padding. The bound leaves room for
  // about three stored cells a column, but not for padding kept cell by cell.
  size_t stored = 0;
  for (size_t c = 0; c < table.ColumnCount(); ++c) stored += table.GetConstColumn(c).StoredCells();
  EXPECT_LT(stored, 200000u) << "60 million padding cells are held by count, not one by one";
}

// A device's name opens the device in every folder: such a name is refused
// as no file, not read as an empty one.
TEST_F(LoadJobsTest, DeviceNamesAreRefusedAsNoFiles) {
  LoadExcelContext context(runner.hwnd());
  // Case, the extension and a space before the dot do not hide a device's name. A longer name that
  // merely begins like one, such as com10 or nullable, is an ordinary file.
  for (const char16_t* name : {u"nul.csv", u"COM1.csv", u"Aux .xlsx", u"lpt9.xls", u"com10.csv", u"nullable.csv"})
    context.input_paths.push_back(folder.File(name));
  WriteFileBytes(folder.File(u"com10.csv"), "a,b\n");
  WriteFileBytes(folder.File(u"nullable.csv"), "a,b\n");
  runner.Run<LoadExcelRunnable>(context, {1});
  EXPECT_EQ(context.results.size(), 2u) << "com10 and nullable are plain names";
  auto failures = TakeFailures(folder);
  // The whole map is compared, so a device's name must not turn up as a missing or an empty file
  // either.
  EXPECT_EQ(failures, (std::map<std::u16string, std::vector<std::u16string>>{
                          {u"不是文件：该名称是系统设备名", {u"nul.csv", u"COM1.csv", u"Aux .xlsx", u"lpt9.xls"}}}));
  // The text job has to refuse such names with the same text as the spreadsheet job.
  LoadTxtContext txt(runner.hwnd());
  txt.input_paths = {folder.File(u"con.txt")};
  runner.Run<LoadTxtRunnable>(txt, {1});
  EXPECT_TRUE(txt.results.empty());
  EXPECT_EQ(TakeFailures(folder)[u"不是文件：该名称是系统设备名"], std::vector<std::u16string>{u"con.txt"});
}

}  // namespace
