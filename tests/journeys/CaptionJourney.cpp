// The window's own parts as a user meets them: the side bar marks the page
// shown, the caption menu opens inside the window, "检查更新" without a
// reachable service says that the check failed, and the about dialog closes
// with Escape.
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"
#include "tests/support/kit/ScreenCapture.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using CaptionJourney = journeys::JourneyTest;

const char16_t* const kSideButtons[] = {u"btn_sider_excel_to_vcf", u"btn_sider_txt_to_vcf", u"btn_sider_vcf_to_excel"};

// The colour the screen shows inside a side button, left of its text.
uint32_t SideButtonColour(const UiMap& map, const char16_t* name) {
  const journey::UiWindow* main = map.Window(u"XML_MAINWND");
  const journey::UiElement* e = main ? main->Find(name) : nullptr;
  if (!e) return 0;
  const RECT rc = e->ScreenRect();
  const LONG y = (rc.top + rc.bottom) / 2;
  kit::SBitmapPtr shot = CaptureScreenRect(RECT{rc.left + 6, y, rc.left + 7, y + 1});
  return shot ? shot->At(0, 0) : 0;
}

TEST_F(CaptionJourney, SideBarCaptionMenuUpdateCheckAndAboutDialog) {
  JourneyApp app("caption");
  ASSERT_TRUE(app.Start());

  // The side bar marks the page shown, on each page.
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_excel_to_vcf"));
  journey::MoveMouse(POINT{1270, 1010});  // no button under the pointer
  for (int page = 0; page < 3; ++page) {
    if (page > 0) {
      ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", kSideButtons[page]));
      journey::MoveMouse(POINT{1270, 1010});
    }
    ASSERT_TRUE(app.WaitFor("the side button checked", [&](const UiMap& map) {
      const journey::UiWindow* w = map.Window(u"XML_MAINWND");
      const journey::UiElement* e = w ? w->Find(kSideButtons[page]) : nullptr;
      return e && e->checked;
    }));
    Sleep(300);  // the button painted again
    app.Shot("side_bar");
    const UiMap map = app.Map();
    for (int other = 0; other < 3; ++other) {
      if (other == page) continue;
      EXPECT_NE(SideButtonColour(map, kSideButtons[page]), SideButtonColour(map, kSideButtons[other]))
          << "page " << page << " looks like " << other << " in the side bar";
    }
  }

  // The caption menu opens under its button, inside the window.
  const HWND main = app.Map().Window(u"XML_MAINWND")->hwnd;
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_menu"));
  ASSERT_TRUE(app.WaitFor("the caption menu", [](const UiMap& map) { return map.Menu() != nullptr; }));
  app.Shot("caption_menu");
  RECT menu{}, window{};
  const UiMap opened = app.Map();
  ASSERT_TRUE(opened.Menu());
  GetWindowRect(opened.Menu()->hwnd, &menu);
  GetWindowRect(main, &window);
  EXPECT_LE(menu.right, window.right) << "the menu sticks out past the window's right edge";
  EXPECT_GE(menu.left, window.left);
  journey::PressKey(VK_ESCAPE);
  ASSERT_TRUE(app.WaitFor("the menu closed", [](const UiMap& map) { return map.Menu() == nullptr; }));

  // No service answers here: the check says it failed, never that the
  // program is current.
  ASSERT_TRUE(app.ChooseInMenu(u"btn_menu", u"检查更新"));
  ASSERT_TRUE(app.WaitFor("the update check's answer", [](const UiMap& map) {
    const journey::UiWindow* tip = map.Window(u"XML_DLG_TIP");
    return tip && (tip->ShowsText(u"检查更新失败") || tip->ShowsText(u"当前已是最新版！"));
  }));
  app.Shot("update_check");
  const UiMap answered = app.Map();
  const journey::UiWindow* tip = answered.Window(u"XML_DLG_TIP");
  ASSERT_TRUE(tip);
  EXPECT_TRUE(tip->ShowsText(u"检查更新失败"));
  EXPECT_FALSE(tip->ShowsText(u"当前已是最新版！")) << "a check that reached nothing says the program is current";
  journey::PressKey(VK_RETURN);
  ASSERT_TRUE(app.WaitWindowGone(u"XML_DLG_TIP"));

  // The about dialog: Escape closes it.
  ASSERT_TRUE(app.ChooseInMenu(u"btn_menu", u"关于我们"));
  ASSERT_TRUE(app.WaitWindow(u"XML_WKEDLG"));
  Sleep(500);
  app.Shot("about");
  journey::PressKey(VK_ESCAPE);
  EXPECT_TRUE(app.WaitWindowGone(u"XML_WKEDLG", 5000)) << "Escape left the about dialog open";

  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
