// TXT to vCard as a user goes: a folder added with "添加文件夹" that holds
// files of other kinds besides the text file (the failure dialog lists
// them), a custom delimiter and a template in "数据格式设置", "源目录", and
// the vCard file beside the input read back.
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;

// The window listing the files that were not taken, with the names shown.
bool ListsNames(const UiMap& map, const std::vector<std::u16string>& names) {
  for (const char16_t* layout : {u"XML_LOAD_FAILED", u"XML_ERROR_TIP"}) {
    const journey::UiWindow* dlg = map.Window(layout);
    if (!dlg) continue;
    bool all = true;
    for (const std::u16string& name : names) all = all && dlg->ShowsText(name);
    if (all) return true;
  }
  return false;
}

using TxtToVcfJourney = journeys::JourneyTest;

TEST_F(TxtToVcfJourney, CustomDelimiterFromAnAddedFolderAndTheOtherKindsListed) {
  const std::u16string in = journeys::MakeFolder(files_, "in");
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/people.txt"),
                                         "姓;名;手机;备注\r\n王;五;13900000005;老客户\r\n赵;六;13900000006;新客户\r\n"));
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/photo.png"), "\x89PNG\r\n\x1a\n not really"));
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/letter.docx"), "PK not really"));
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("template.txt"), "姓;名;手机;备注\r\n"));

  JourneyApp app("txt_to_vcf");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_txt_to_vcf"));

  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_add_dir"));
  ASSERT_TRUE(app.AnswerFilePicker(in, true));
  EXPECT_TRUE(app.WaitFor("the failure dialog listing the other files",
                          [](const UiMap& map) { return ListsNames(map, {u"photo.png", u"letter.docx"}); }));
  app.Shot("other_kinds_listed");
  for (const char16_t* layout : {u"XML_LOAD_FAILED", u"XML_ERROR_TIP"})
    if (app.Map().Window(layout)) {
      ASSERT_TRUE(app.ClickIn(layout, u"btn_ok"));
    }
  ASSERT_TRUE(app.WaitFor("the text file's row alone", [](const UiMap& map) {
    const journey::UiWindow* main = map.Window(u"XML_MAINWND");
    if (!main || !IsWindowEnabled(main->hwnd)) return false;
    int rows = 0;
    bool txt = false;
    for (const journey::UiElement* e : main->FindAll(u"file_name"))
      if (e->Shown()) ++rows, txt = txt || e->text == u"people.txt";
    return rows == 1 && txt;
  }));
  app.Shot("folder_added");

  // "数据格式设置": ";" as the custom delimiter, then the template split by it.
  ASSERT_TRUE(journeys::OpenDataFormat(app));
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_delimiter_type", u"自定义"));
  ASSERT_TRUE(app.ClickIn(u"XML_OTHER_TO_VCF_CONFIG", u"edit_delimiter"));
  journey::TypeText(u";");
  ASSERT_TRUE(app.WaitFor("the delimiter typed", [](const UiMap& map) {
    const journey::UiWindow* dlg = map.Window(u"XML_OTHER_TO_VCF_CONFIG");
    const journey::UiElement* edit = dlg ? dlg->Find(u"edit_delimiter") : nullptr;
    return edit && edit->text == u";";
  }));
  ASSERT_TRUE(journeys::ChooseTemplate(app, files_.WindowsFile("template.txt"), 3, u"备注"));
  ASSERT_TRUE(journeys::MapColumns(app, {u"姓", u"名", u"电话（手机）"}));
  ASSERT_TRUE(app.ClickIn(u"XML_OTHER_TO_VCF_CONFIG", u"btn_ok"));
  ASSERT_TRUE(app.WaitWindowGone(u"XML_OTHER_TO_VCF_CONFIG"));

  ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_file_path", u"源目录"));
  ASSERT_TRUE(journeys::Convert(app));
  ASSERT_TRUE(journeys::CloseResult(app));

  journeys::ExpectTexts(journeys::OnlyFileBelow(in, u".vcf"), {"N:王;五", "N:赵;六", "13900000006"}, {"老客户"});

  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
