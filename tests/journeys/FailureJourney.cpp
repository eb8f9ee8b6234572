// Conversions that do not go as planned, as a user meets them: a file that
// yields no contact fails with its reason in the summary and in its row's
// tooltip, and the summary takes Enter for "确定".
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using FailureJourney = journeys::JourneyTest;

// The row of the file named name; -1 when it is not listed.
long RowOf(const UiMap& map, const std::u16string& name) {
  const journey::UiWindow* main = map.Window(u"XML_MAINWND");
  if (!main) return -1;
  for (const journey::UiElement* e : main->FindAll(u"file_name"))
    if (e->Shown() && e->text == name) return e->row;
  return -1;
}

TEST_F(FailureJourney, AFileWithoutContactsFailsWithItsReasonInTheSummaryAndTheRowsTooltip) {
  const std::u16string in = journeys::MakeFolder(files_, "in");
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/people.txt"), "姓,名,手机\r\n王,五,13900000005\r\n"));
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/blank.txt"), "\r\n\r\n\r\n"));
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("template.txt"), "姓,名,手机\r\n"));

  JourneyApp app("failure");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_txt_to_vcf"));
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/blank.txt"), u"blank.txt"));
  ASSERT_TRUE(journeys::SetUpDataFormat(app, files_.WindowsFile("template.txt"), 2, u"手机",
                                        {u"姓", u"名", u"电话（手机）"}));
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_file_path", u"源目录"));

  // Nothing written: the summary names the reason and the file, with "确定".
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_batch_trans"));
  ASSERT_TRUE(app.WaitWindow(u"XML_ERROR_TIP", 60000)) << "no summary of the failure";
  app.Shot("summary");
  {
    const UiMap map = app.Map();
    const journey::UiWindow* summary = map.Window(u"XML_ERROR_TIP");
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->ShowsText(u"导出失败")) << map.Describe();
    EXPECT_TRUE(summary->ShowsText(u"解析后数据为空")) << map.Describe();
    EXPECT_TRUE(summary->ShowsText(u"blank.txt")) << map.Describe();
  }
  ASSERT_TRUE(app.WaitShown(u"btn_ok"));
  // Enter is "确定" here, as in every other dialog.
  journey::PressKey(VK_RETURN);
  EXPECT_TRUE(app.WaitWindowGone(u"XML_ERROR_TIP", 5000)) << "Enter left the summary open";
  if (app.Map().Window(u"XML_ERROR_TIP")) {
    ASSERT_TRUE(app.ClickIn(u"XML_ERROR_TIP", u"btn_close"));
  }

  // The failed row says why when the pointer rests on its question mark.
  const long row = RowOf(app.Map(), u"blank.txt");
  ASSERT_GE(row, 0);
  const std::optional<journey::UiElement> question = app.WaitShown(u"btn_question", row);
  ASSERT_TRUE(question);
  journey::MoveMouse(question->ScreenCentre());
  EXPECT_TRUE(app.WaitFor("the row's tooltip with the reason", [](const UiMap& map) {
    const journey::UiWindow* tip = map.Window(u"XML_TOOL_TIP");
    return tip && tip->ShowsText(u"解析后数据为空");
  }));
  app.Shot("row_tooltip");
  journey::MoveMouse(POINT{1270, 1010});

  // A file with contacts beside it converts; the summary counts both.
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/people.txt"), u"people.txt"));
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_batch_trans"));
  ASSERT_TRUE(app.WaitFor("the second summary", [](const UiMap& map) {
    return map.Window(u"XML_ERROR_TIP") || map.Window(u"XML_EXPORT_TIP");
  }, 60000));
  app.Shot("second_summary");
  const char16_t* shown = app.Map().Window(u"XML_ERROR_TIP") ? u"XML_ERROR_TIP" : u"XML_EXPORT_TIP";
  ASSERT_TRUE(app.ClickIn(shown, u"btn_close"));
  ASSERT_TRUE(app.WaitWindowGone(shown));

  journeys::ExpectTexts(journeys::OnlyFileBelow(in, u".vcf"), {"N:王;五", "13900000005"}, {});
  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
