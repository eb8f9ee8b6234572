// The output folder's questions as a user meets them, on small drives of the
// journey's prefix (scripts/journeys.sh mounts them): a folder on a
// read-only drive cannot be written, and the program offers its default
// folder; a drive of 4 MiB has too little room, and the program offers a
// recommended folder, "继续处理" keeping the user's own.
#include <algorithm>
#include <cstdlib>

#include "foundation/files/SpecialFolders.h"
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using OutputFolderJourney = journeys::JourneyTest;

// The drive scripts/journeys.sh mapped for this, or empty when it could not.
std::u16string Drive(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? testsupport::ToUtf16(value) : std::u16string();
}

// The TXT page with one file of two contacts under a header row, mapped, and "自定义目录" set to
// folder through the picker.
bool PrepareTxtInto(JourneyApp& app, const testsupport::UnixTempFolder& files, const std::u16string& folder) {
  const char* people = "姓,名,手机\r\n王,五,13900000005\r\n赵,六,13900000006\r\n";
  if (!testsupport::WriteUnixFile(files.File("people.txt"), people) ||
      !testsupport::WriteUnixFile(files.File("template.txt"), "姓,名,手机\r\n"))
    return false;
  return journeys::OpenPage(app, u"btn_txt_to_vcf") &&
         journeys::AddFile(app, files.WindowsFile("people.txt"), u"people.txt") &&
         journeys::SetUpDataFormat(app, files.WindowsFile("template.txt"), 2, u"手机",
                                   {u"姓", u"名", u"电话（手机）"}) &&
         app.ChooseInCombo(u"cbx_out_file_path", u"自定义目录", -1, false) && app.AnswerFilePicker(folder, true);
}

// The question that "开始转换" raises, waited for with its first line.
bool AskedOnStart(JourneyApp& app, std::u16string_view line) {
  return app.ClickIn(u"XML_MAINWND", u"btn_batch_trans") &&
         app.WaitFor("the question \"" + testsupport::ToUtf8(line) + "\"", [&](const UiMap& map) {
           const journey::UiWindow* tip = map.Window(u"XML_DLG_TIP");
           return tip && tip->ShowsText(line);
         });
}

TEST_F(OutputFolderJourney, AFolderThatCannotBeWrittenOffersTheDefaultFolder) {
  const std::u16string drive = Drive("ZAVRO_JOURNEY_READONLY_DRIVE");
  if (drive.empty()) GTEST_SKIP() << "no read-only drive: scripts/journeys.sh could not mount one here";
  JourneyApp app("unwritable_folder");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(PrepareTxtInto(app, files_, drive + u"\\out"));

  // "取消": nothing starts, nothing is written.
  ASSERT_TRUE(AskedOnStart(app, u"当前路径无法创建"));
  app.Shot("unwritable_question");
  EXPECT_TRUE(app.Map().Window(u"XML_DLG_TIP")->ShowsText(u"是否恢复为默认输出目录"));
  ASSERT_TRUE(app.ClickIn(u"XML_DLG_TIP", u"btn_no"));
  ASSERT_TRUE(app.WaitWindowGone(u"XML_DLG_TIP"));
  Sleep(500);
  EXPECT_FALSE(app.Map().Window(u"XML_EXPORT_TIP")) << "a conversion ran after \"取消\"";
  EXPECT_EQ(journeys::RowText(app.Map(), u"text_process", 0), u"") << "the row left its pending state";

  // "确定": the default folder on the desktop takes the output.
  const std::u16string desktop = CSysSpecialFolder::GetDesktopDirectoryPath() + u"\\柏帆VCF转换器";
  const std::vector<std::u16string> before = journeys::FilesBelow(desktop, u".vcf");
  ASSERT_TRUE(AskedOnStart(app, u"当前路径无法创建"));
  ASSERT_TRUE(app.ClickIn(u"XML_DLG_TIP", u"btn_ok"));
  ASSERT_TRUE(app.WaitWindow(u"XML_EXPORT_TIP", 60000));
  app.Shot("written_to_default");
  ASSERT_TRUE(journeys::CloseResult(app));
  std::vector<std::u16string> written;
  for (const std::u16string& f : journeys::FilesBelow(desktop, u".vcf"))
    if (std::find(before.begin(), before.end(), f) == before.end()) written.push_back(f);
  ASSERT_EQ(written.size(), 1u);
  journeys::ExpectTexts(testsupport::ReadFileBytes(written[0]), {"N:王;五", "N:赵;六"}, {});
  for (const std::u16string& f : written) DeleteFileW(f.c_str());
  if (before.empty()) RemoveDirectoryW(desktop.c_str());

  EXPECT_TRUE(journeys::CloseProgram(app));
}

TEST_F(OutputFolderJourney, ADriveWithLittleRoomAsksAndContinueKeepsTheFolder) {
  const std::u16string drive = Drive("ZAVRO_JOURNEY_SMALL_DRIVE");
  if (drive.empty()) GTEST_SKIP() << "no small drive: scripts/journeys.sh could not mount one here";
  const std::u16string out = drive + u"\\out";
  CreateDirectoryW(out.c_str(), nullptr);
  JourneyApp app("low_space");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(PrepareTxtInto(app, files_, out));

  ASSERT_TRUE(AskedOnStart(app, u"输出目录剩余空间不足"));
  app.Shot("low_space_question");
  {
    const UiMap map = app.Map();
    const journey::UiWindow* tip = map.Window(u"XML_DLG_TIP");
    ASSERT_TRUE(tip);
    const journey::UiElement* ok = tip->Find(u"btn_ok");
    const journey::UiElement* no = tip->Find(u"btn_no");
    ASSERT_TRUE(ok && no);
    EXPECT_EQ(ok->text, u"更换至推荐目录");
    EXPECT_EQ(no->text, u"继续处理");
    EXPECT_TRUE(tip->ShowsText(u"推荐导出至")) << map.Describe();
    // Seven characters do not fit the width that four do.
    EXPECT_GT(ok->rc.right - ok->rc.left, no->rc.right - no->rc.left) << "\"更换至推荐目录\" is cut";
  }
  ASSERT_TRUE(app.ClickIn(u"XML_DLG_TIP", u"btn_no"));
  ASSERT_TRUE(app.WaitWindow(u"XML_EXPORT_TIP", 60000));
  app.Shot("written_to_small_drive");
  ASSERT_TRUE(journeys::CloseResult(app));
  journeys::ExpectTexts(journeys::OnlyFileBelow(out, u".vcf"), {"N:王;五", "N:赵;六"}, {});
  for (const std::u16string& f : journeys::FilesBelow(out, u".vcf")) DeleteFileW(f.c_str());
  RemoveDirectoryW(out.c_str());

  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
