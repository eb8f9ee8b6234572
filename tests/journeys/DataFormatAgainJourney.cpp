// "数据格式设置" opened again once a template copy is stored, on the Excel
// and the TXT page: the dialog reads the stored copy as it opens, and still
// it keeps the keys (typing reaches its fields, Esc closes it) and the top
// place, the mask dims the whole main window, and a click on the main
// window does nothing while it is open.
#include <windows.h>

#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using DataFormatAgainJourney = journeys::JourneyTest;

constexpr const char16_t* kDialog = u"XML_OTHER_TO_VCF_CONFIG";

// Whether window a lies above window b in the z order.
bool Above(HWND a, HWND b) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == a) return true;
    if (w == b) return false;
  }
  return false;
}

bool Covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// The open dialog, shown over its mask over the disabled main window, in
// front and with the keys.
void ExpectOnTop(JourneyApp& app) {
  const UiMap map = app.Map();
  const journey::UiWindow* main = map.Window(u"XML_MAINWND");
  const journey::UiWindow* dlg = map.Window(kDialog);
  const journey::UiWindow* mask = map.Window(u"dlg_mask");
  ASSERT_TRUE(main && dlg);
  ASSERT_TRUE(mask) << "no mask";
  RECT mainRc{}, maskRc{};
  GetWindowRect(main->hwnd, &mainRc);
  GetWindowRect(mask->hwnd, &maskRc);
  EXPECT_TRUE(Covers(maskRc, mainRc)) << "the mask does not cover the main window";
  EXPECT_TRUE(Above(mask->hwnd, main->hwnd)) << "the mask lies under the main window";
  EXPECT_TRUE(Above(dlg->hwnd, mask->hwnd)) << "the dialog lies under the mask";
  EXPECT_FALSE(IsWindowEnabled(main->hwnd)) << "the main window takes input under the dialog";
  // The front as the system has settled it: a click on a window without
  // input may pass through a moment of another foreground.
  const HWND dialog = dlg->hwnd;
  EXPECT_TRUE(
      app.WaitFor("the dialog in front", [&](const UiMap&) { return GetForegroundWindow() == dialog; }, 3000));
}

// A click on the side bar's home button and on "添加文件" of the main
// window under the mask: neither the home page nor a picker comes, and the
// dialog stays in front.
void ClickUnderTheDialog(JourneyApp& app) {
  const UiMap map = app.Map();
  const journey::UiWindow* main = map.Window(u"XML_MAINWND");
  ASSERT_TRUE(main);
  for (const char16_t* name : {u"btn_back_welcome", u"btn_add_file"}) {
    const journey::UiElement* e = main->Find(name);
    ASSERT_TRUE(e && e->Shown()) << testsupport::ToUtf8(name);
    journey::Click(e->ScreenCentre());
  }
  Sleep(1500);
  app.Shot("main_clicked");
  EXPECT_EQ(app.ShownSystemDialog(), nullptr) << "a click on the main window opened a picker";
  const UiMap after = app.Map();
  const journey::UiWindow* page = after.Window(u"XML_MAINWND");
  const journey::UiElement* add = page ? page->Find(u"btn_add_file") : nullptr;
  EXPECT_TRUE(add && add->Shown()) << "a click on the main window left the page";
  int dialogs = 0;
  for (const journey::UiWindow& w : after.Windows()) dialogs += w.name.find(kDialog) != std::u16string::npos;
  EXPECT_EQ(dialogs, 1) << "a second data-format dialog opened";
  SCOPED_TRACE("main window clicked");
  ExpectOnTop(app);
}

// The dialog opened again: the stored template's columns show, the field
// takes what is typed, the main window takes no click, Esc closes it.
void OpenAgainAndUse(JourneyApp& app, const std::u16string& lastCell, const char16_t* field,
                     const std::u16string& typed) {
  ASSERT_TRUE(journeys::OpenDataFormat(app));
  ASSERT_TRUE(app.WaitFor("the stored template's columns", [&](const UiMap& map) {
    const journey::UiWindow* dlg = map.Window(kDialog);
    const journey::UiElement* last = dlg ? dlg->Find(u"col_data", 2) : nullptr;
    return last && last->Shown() && last->text == lastCell && IsWindowEnabled(dlg->hwnd);
  }));
  Sleep(500);  // whatever the opening set going has settled
  {
    SCOPED_TRACE("opened again");
    ExpectOnTop(app);
  }
  app.Shot("opened_again");

  ASSERT_TRUE(app.ClickIn(kDialog, field));
  journey::PressKey(VK_END);
  journey::PressKey(VK_BACK);
  journey::PressKey(VK_BACK);
  journey::TypeText(typed);
  EXPECT_TRUE(app.WaitFor("the typed text in the field", [&](const UiMap& map) {
    const journey::UiWindow* dlg = map.Window(kDialog);
    const journey::UiElement* edit = dlg ? dlg->Find(field) : nullptr;
    return edit && edit->text == typed;
  }, 5000));
  app.Shot("typed");

  ClickUnderTheDialog(app);

  journey::PressKey(VK_ESCAPE);
  ASSERT_TRUE(app.WaitWindowGone(kDialog, 5000)) << "Esc did not close the dialog";
  ASSERT_TRUE(app.WaitFor("the main window back", [](const UiMap& map) {
    const journey::UiWindow* main = map.Window(u"XML_MAINWND");
    return main && IsWindowEnabled(main->hwnd) && !map.Window(u"dlg_mask");
  }));
  app.Shot("closed");
}

TEST_F(DataFormatAgainJourney, ExcelPageDialogKeepsKeysAndTopPlace) {
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("template.csv"), "姓,名,手机\r\n"));
  JourneyApp app("data_format_again_excel");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_excel_to_vcf"));
  ASSERT_TRUE(journeys::SetUpDataFormat(app, files_.WindowsFile("template.csv"), 2, u"手机",
                                        {u"姓", u"名", u"电话（手机）"}));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    OpenAgainAndUse(app, u"手机", u"edit_row", round == 0 ? u"2" : u"1");
  }
  EXPECT_TRUE(journeys::CloseProgram(app));
}

TEST_F(DataFormatAgainJourney, TxtPageDialogKeepsKeysAndTopPlace) {
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("template.txt"), "姓;名;手机\r\n"));
  JourneyApp app("data_format_again_txt");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_txt_to_vcf"));
  ASSERT_TRUE(journeys::OpenDataFormat(app));
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_delimiter_type", u"自定义"));
  ASSERT_TRUE(app.ClickIn(kDialog, u"edit_delimiter"));
  journey::TypeText(u";");
  ASSERT_TRUE(journeys::ChooseTemplate(app, files_.WindowsFile("template.txt"), 2, u"手机"));
  ASSERT_TRUE(journeys::MapColumns(app, {u"姓", u"名", u"电话（手机）"}));
  ASSERT_TRUE(app.ClickIn(kDialog, u"btn_ok"));
  ASSERT_TRUE(app.WaitWindowGone(kDialog));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The delimiter typed again: the stored template stays split by it.
    OpenAgainAndUse(app, u"手机", u"edit_delimiter", u";");
  }
  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
