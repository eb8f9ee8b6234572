// The page helpers: sizes, unique names, each page's failure groups and the
// run's output-folder decision with its tip answers.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/main/TipPrompt.h"
#include "app/pages/common/ConversionRun.h"
#include "app/pages/common/PageDialogs.h"
#include "app/pages/common/PageFiles.h"
#include "app/pages/excel_to_vcf/ExcelToVcfMcAdapter.h"
#include "app/pages/txt_to_vcf/TxtToVcfMcAdapter.h"
#include "app/pages/vcf_to_excel/VcfToExcelMcAdapter.h"
#include "engine/convert/ConversionResult.h"
#include "engine/writers/ExportTable.h"
#include "engine/jobs/OutputSettings.h"
#include "engine/settings/ToVcfConfigInfo.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"
#include "tests/support/kit/DialogTestEnv.h"

namespace {

// Calls the helpers behind a conversion start directly; no job runs here. The adapters are built
// with null pointers and a settings object just to reach their column names and their run, whose
// GroupFailures turns failure codes, paths and folders into the lines of the failure dialog. The
// output-folder tests use a ConversionRun on its own, with free space, the roomiest drive and the
// tip's answer supplied by the fixture, so each branch of the decision can be set up and the
// question's text recorded.
TEST(FormatFileSize, UnitsAndLargeFiles) {
  // Below 1024 the plain byte count is shown, above it two decimals: 1536 / 1024 gives 1.50 KB.
  // The last two sizes do not fit in 32 bits; cut to 32 bits, 6442450944 would come out as 2.00
  // GB.
  const struct {
    uint64_t bytes;
    const char16_t* text;
  } cases[] = {{0, u"0 B"},
               {512, u"512 B"},
               {1023, u"1023 B"},
               {1024, u"1.00 KB"},
               {1536, u"1.50 KB"},
               {1048576, u"1.00 MB"},
               {1073741824, u"1.00 GB"},
               {4294967296ull, u"4.00 GB"},
               {6442450944ull, u"6.00 GB"}};
  for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.bytes), c.text) << c.bytes;
}

TEST(MakeUniqueFilePath, CountsUpPastFilesAndTakenPaths) {
  testsupport::TempFolder dir;
  std::u16string path = dir.File(u"a.vcf");
  // The path is changed in place, and a name that is still free comes back as it was.
  ASSERT_TRUE(MakeUniqueFilePath(path));
  EXPECT_EQ(path, dir.File(u"a.vcf"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"a.vcf"), "x"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"a(1).vcf"), "x"));
  // a.vcf and a(1).vcf both exist, so the counter stops at 2.
  ASSERT_TRUE(MakeUniqueFilePath(path));
  EXPECT_EQ(path, dir.File(u"a(2).vcf"));
  // A path a queued job holds counts as taken.
  path = dir.File(u"a.vcf");
  // a(2).vcf is not on disk; only the list passed in makes the counter go on to 3.
  ASSERT_TRUE(MakeUniqueFilePath(path, {dir.File(u"a(2).vcf")}));
  EXPECT_EQ(path, dir.File(u"a(3).vcf"));
  // No extension: left as it is.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"noext"), "x"));
  path = dir.File(u"noext");
  EXPECT_FALSE(MakeUniqueFilePath(path));
  EXPECT_EQ(path, dir.File(u"noext"));
}

TEST(TestDirWritable, MakesTheTreeAndLeavesNoProbe) {
  testsupport::TempFolder dir;
  // None of the three levels exists yet, so the call has to make them all, the last with a name
  // outside ASCII.
  const std::u16string deep = dir.File(u"x\\y\\输出");
  EXPECT_TRUE(TestDirWritable(deep));
  // This must be the very name the probe uses, or the check would pass whatever was left behind.
  EXPECT_FALSE(testsupport::FileExists(deep + u"\\202311101554(dadjkvjkasekljhvkljdsewrnjk).tmp"));
  // A folder below a file cannot be made.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"file"), "x"));
  EXPECT_FALSE(TestDirWritable(dir.File(u"file\\sub")));
}

TEST(GroupFailures, SortedByCodeThenPathUnderTheirReasons) {
  dialogtest::App();  // the reasons are string resources
  ExcelToVcfConfigInfo settings;
  ExcelToVcfMcAdapter adapter(nullptr, nullptr, &settings);
  // The codes are mixed and b.xlsx comes before a.xlsx, so the expected order can only come from
  // sorting. Four failures under three different codes give seven lines.
  auto lines = adapter.GetRun()->GroupFailures({{ConversionResult::kSaveFailed, u"C:\\b.xlsx"},
                                      {ConversionResult::kOtherError, u"C:\\c.xlsx"},
                                      {ConversionResult::kSaveFailed, u"C:\\a.xlsx"},
                                      {static_cast<ConversionResult>(77), u"C:\\d"}});
  const std::vector<std::pair<bool, std::u16string>> want = {
      {true, u"未知错误"},       {false, u"C:\\c.xlsx"}, {true, u"保存文件时出错"}, {false, u"C:\\a.xlsx"},
      {false, u"C:\\b.xlsx"},    {true, u"无匹配的错误标识"}, {false, u"C:\\d"}};
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(lines[i].reason, want[i].first) << i;
    EXPECT_EQ(lines[i].text, want[i].second) << i;
  }
  TxtToVcfConfigInfo txt;
  TxtToVcfMcAdapter txtAdapter(nullptr, nullptr, &txt);
  // The texts belong to the page: kNoData has none on the TXT page and gets the same fallback as
  // the unknown code 77 above.
  EXPECT_EQ(txtAdapter.GetRun()->GroupFailures({{ConversionResult::kNoData, u"x"}}).front().text, u"无匹配的错误标识");
}

// Every failure code a page's jobs can give has its text on that page, row
// and summary alike: code by code through each page's adapter. A file that
// could not be saved also names the folder it was written to.
TEST(GroupFailures, EveryCodeAPageCanReceiveHasItsText) {
  dialogtest::App();
  const std::vector<ConversionResult> vcard_codes = {
      ConversionResult::kOtherError,   ConversionResult::kNoData,      ConversionResult::kSaveFailed,
      ConversionResult::kEncodeFailed, ConversionResult::kBuildFailed, ConversionResult::kNothingToWrite,
      ConversionResult::kTooLarge,     ConversionResult::kNoRoom,      ConversionResult::kDenied};
  std::vector<ConversionResult> txt_codes = vcard_codes;
  txt_codes.erase(std::find(txt_codes.begin(), txt_codes.end(), ConversionResult::kNoData));  // its job never gives it
  const std::vector<ConversionResult> table_codes = {ConversionResult::kOtherError, ConversionResult::kNoData,
                                                     ConversionResult::kSaveFailed, ConversionResult::kTooLarge,
                                                     ConversionResult::kNoRoom,     ConversionResult::kDenied};
  ExcelToVcfConfigInfo excel;
  TxtToVcfConfigInfo txt;
  VcfToExcelConfigInfo vcf(nullptr);
  ExcelToVcfMcAdapter excel_adapter(nullptr, nullptr, &excel);
  TxtToVcfMcAdapter txt_adapter(nullptr, nullptr, &txt);
  VcfToExcelMcAdapter vcf_adapter(nullptr, nullptr, &vcf);
  const struct {
    const char* page;
    // References to the adapters and code lists above, which outlive the table.
    const MclvAdapterCommon& adapter;
    const std::vector<ConversionResult>& codes;
  } pages[] = {{"excel", excel_adapter, vcard_codes}, {"txt", txt_adapter, txt_codes}, {"vcf", vcf_adapter, table_codes}};
  std::map<std::pair<std::string, ConversionResult>, std::u16string> texts;
  for (const auto& page : pages) {
    for (const ConversionResult code : page.codes) {
      SCOPED_TRACE(std::string(page.page) + " code " + std::to_string(static_cast<int32_t>(code)));
      const auto lines = page.adapter.GetRun()->GroupFailures({{code, u"C:\\in\\a.vcf", u"D:\\输出"}});
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_TRUE(lines[0].reason);
      EXPECT_FALSE(lines[0].text.empty());
      // The fallback text is not empty, so the check above would not notice a code without a text
      // of its own.
      EXPECT_NE(lines[0].text, u"无匹配的错误标识");
      // The three codes that concern writing the file; their reason ends with the folder in
      // full-width brackets, and the other codes must not name it.
      const bool save = code == ConversionResult::kSaveFailed || code == ConversionResult::kNoRoom ||
                        code == ConversionResult::kDenied;
      EXPECT_EQ(lines[0].text.find(u"（D:\\输出）") != std::u16string::npos, save) << "names the folder";
      texts[{page.page, code}] = lines[0].text;
    }
  }
  // One code, two wordings: kTooLarge speaks of the sheet on the vCard page and has another text
  // on the Excel page.
  EXPECT_EQ(texts[std::make_pair(std::string("vcf"), ConversionResult::kTooLarge)], tablelimits::kSheetTooLargeText);
  EXPECT_EQ(texts[std::make_pair(std::string("excel"), ConversionResult::kTooLarge)], tablelimits::kTooLargeText);
  EXPECT_EQ(texts[std::make_pair(std::string("txt"), ConversionResult::kNoRoom)],
            u"保存文件时出错：输出文件夹所在磁盘空间不足（D:\\输出）");
  EXPECT_EQ(texts[std::make_pair(std::string("vcf"), ConversionResult::kDenied)],
            u"保存文件时出错：没有写入输出文件夹的权限（D:\\输出）");
  // Two folders, two reasons; one folder, one reason for its files.
  const auto lines = txt_adapter.GetRun()->GroupFailures({{ConversionResult::kNoRoom, u"b", u"E:\\x"},
                                                {ConversionResult::kNoRoom, u"a", u"D:\\y"},
                                                {ConversionResult::kNoRoom, u"c", u"D:\\y"}});
  // Two reasons and three files. D:\y sorts first with a and c below it, which puts the reason for
  // E:\x at index 3.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, u"保存文件时出错：输出文件夹所在磁盘空间不足（D:\\y）");
  EXPECT_EQ(lines[3].text, u"保存文件时出错：输出文件夹所在磁盘空间不足（E:\\x）");
}

TEST(ColumnNames, StartAtCol1) {
  ExcelToVcfConfigInfo settings;
  ExcelToVcfMcAdapter adapter(nullptr, nullptr, &settings);
  EXPECT_EQ(adapter.GetColumnName(0), u"col1");
  EXPECT_EQ(adapter.GetColumnName(4), u"col5");
}

class CheckOutputDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetPageDialogs();
    PageDialogs d;
    // A folder counts as the user's if its path starts with dir.path(); everything else, such as
    // the recommended folder in `other`, gets the drive's figure. The values are read at the time
    // of the call, so a test may change them after SetUp.
    d.freeSpace = [this](const std::u16string& folder) {
      return folder.rfind(dir.path(), 0) == 0 ? userFree : driveFree;
    };
    d.maxFreeFixedDrive = [this] { return drive; };
    old_ = SetPageDialogs(d);
    // Joins the tip's four texts with "|", so one comparison covers the wording and which buttons
    // are offered; an empty part is a line or button left out.
    oldTip_ = SetTipPromptForTesting([this](HWND, const TipPromptText& tip) {
      asked.push_back(tip.line1 + u"|" + tip.line2 + u"|" + tip.okText + u"|" + tip.noText);
      return answer;
    });
  }
  void TearDown() override {
    SetPageDialogs(old_);
    SetTipPromptForTesting(oldTip_);
  }

  testsupport::TempFolder dir;
  testsupport::TempFolder other;
  ExcelToVcfConfigInfo settings;
  ConversionRun run{nullptr, &settings};
  // Exactly the minimum, which still counts as enough room.
  uint64_t userFree = ConversionRun::kMinFreeBytes;
  uint64_t driveFree = ConversionRun::kMinFreeBytes;
  // Empty stands for no fixed drive to recommend.
  std::u16string drive;
  int answer = kAnswerOk;
  std::vector<std::u16string> asked;

 private:
  PageDialogs old_;
  TipPromptFn oldTip_;
};

TEST_F(CheckOutputDirTest, EnoughRoomKeepsTheFolderWithoutAsking) {
  EXPECT_EQ(run.CheckOutputDir(dir.path()), dir.path());
  EXPECT_TRUE(asked.empty());
}

TEST_F(CheckOutputDirTest, OneByteShortAsksAboutTheRecommendation) {
  // The recommended folder lives in another scratch folder standing in for
  // the drive root (it ends with "\" as a root does).
  drive = other.path() + u"\\";
  const std::u16string recommended = drive + u"柏帆VCF转换器";
  // Taking the recommendation returns it and stores it as the run's custom folder. Declining keeps
  // the asked folder and stores nothing. Closing the tip returns an empty path, which means the
  // start is given up.
  const struct {
    int answer;
    std::u16string result;
    std::u16string stored;
  } cases[] = {{kAnswerOk, recommended, recommended}, {kAnswerNo, dir.path(), u""}, {kAnswerClosed, u"", u""}};
  for (const auto& c : cases) {
    asked.clear();
    // An accepted recommendation is stored in the run, so it is cleared before the next answer is
    // tried.
    run.SetOutCustomDir(u"");
    userFree = ConversionRun::kMinFreeBytes - 1;
    answer = c.answer;
    GetOutputSettings().SetAttachDir(false);
    EXPECT_EQ(run.CheckOutputDir(dir.path()), c.result) << c.answer;
    EXPECT_EQ(run.GetOutCustomDir(), c.stored) << c.answer;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"输出目录剩余空间不足，继续处理可能导致部分任务失败|推荐导出至" + recommended +
                            u"|更换至推荐目录|继续处理");
    // Back on for the tests that follow, as the output settings are shared.
    GetOutputSettings().SetAttachDir(true);
  }
}

TEST_F(CheckOutputDirTest, NoFixedDriveOffersOnlyToGoOnInTheSameFolder) {
  userFree = 5;
  drive.clear();
  // With nothing to recommend, OK means to go on in the same folder and not to change it; no
  // folder is stored and there is no second button.
  answer = kAnswerOk;
  EXPECT_EQ(run.CheckOutputDir(dir.path()), dir.path());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], u"输出目录剩余空间不足，继续处理可能导致部分任务失败||继续处理|");
  EXPECT_TRUE(run.GetOutCustomDir().empty());
  answer = kAnswerClosed;
  EXPECT_EQ(run.CheckOutputDir(dir.path()), u"");
}

TEST_F(CheckOutputDirTest, UnwritableFolderRefusedGivesUp) {
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"file"), "x"));
  answer = kAnswerNo;
  // The parent is a file, so the folder cannot be made. The question is then about the default
  // folder and not about space, and a no ends the start with an empty path.
  EXPECT_EQ(run.CheckOutputDir(dir.File(u"file\\sub")), u"");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], u"当前路径无法创建|是否恢复为默认输出目录|确定|取消");
  EXPECT_TRUE(run.GetOutCustomDir().empty());
}

}  // namespace
