#include "app/tray/SDlgFlow.h"

#include <vector>

#include "platform/kit/SMenu.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/MainStandIn.h"
#include "tests/support/kit/ScreenCapture.h"
#include "tests/support/kit/UiDriver.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// Width the ball must have, in pixels. Expected positions derive from it: first place 1280 - 178 -
// 10 = 1092, flush right 1280 - 178 = 1102.
constexpr int kW = 178;

class FlowDlg : public ::testing::Test {
 protected:
  // Registers once for the suite the layout that main_ refers to by name, before SetUp creates a
  // window from it.
  static void SetUpTestSuite() {
    kittest::App();
    kittest::AddXml(u"LAYOUT", u"flow_test_main", kittest::HostLayout("size='200,100'", "", ""));
  }
  void SetUp() override {
    // One 1280 x 1024 monitor unless a test says otherwise.
    SDlgFlow::SetMonitorSourceForTesting([] { return std::vector<flow::Rect>{{0, 0, 1280, 1024}}; });
    main_.Create();
  }
  // Both hooks are static state that outlives the test. The menu hook also captures locals of the
  // test body by reference, so a hook left in place would write to variables that are gone.
  void TearDown() override {
    SDlgFlow::SetMonitorSourceForTesting({});
    kit::SMenu::SetTrackHookForTesting({});
    testsupport::PumpPending();
  }
  static RECT WindowRect(HWND hwnd) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return rc;
  }
  // A ball made and shown the way GetFlowDlg makes it.
  void MakeFlow(SDlgFlow& flow) {
    // On failure this returns from the helper only; the calling test runs on.
    ASSERT_NE(flow.Create(nullptr, 0, WS_EX_TOOLWINDOW), nullptr);
    flow.SendMessage(WM_INITDIALOG);
    flow.ShowFlow(true);
    flow.SetMainWindow(main_.m_hWnd);
    testsupport::PumpPending();
  }
  MainStandIn main_{u"LAYOUT:flow_test_main"};
};

TEST_F(FlowDlg, StartsNearTheRightOfTheFirstMonitorOverTwo) {
  // The second monitor lies left of the first, so the span starts at -1024, yet the place still
  // comes from the first area: 1280 - 178 - 10 = 1092.
  SDlgFlow::SetMonitorSourceForTesting([] { return std::vector<flow::Rect>{{0, 0, 1280, 1000}, {-1024, 0, 0, 768}}; });
  SDlgFlow flow;
  MakeFlow(flow);
  RECT rc = WindowRect(flow.m_hWnd);
  EXPECT_EQ(rc.right - rc.left, kW);
  EXPECT_EQ(rc.bottom - rc.top, 80);
  EXPECT_EQ(rc.left, 1280 - kW - 10);
  EXPECT_EQ(rc.top, 60);
  EXPECT_EQ(flow.GetSpan().left, -1024);
  EXPECT_EQ(flow.GetSpan().right, 1280);
  EXPECT_TRUE(IsWindowVisible(flow.m_hWnd));
  LONG_PTR ex = GetWindowLongPtrW(flow.m_hWnd, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  char16_t title[64] = {};
  GetWindowTextW(flow.m_hWnd, title, 64);
  EXPECT_EQ(std::u16string(title), u"悬浮球");
  flow.UpdateLayout();
  EXPECT_TRUE(kit::SaveWindowScreenshot(flow, testsupport::ScreenshotPath(u"flow_ball.png")));
  // And as the desktop shows it: translucent, over what lies beneath.
  testsupport::PumpUntil([] { return false; }, 200);
  // The wait before this has a condition that is never true, so it pumps messages for its full 200
  // ms and gives the desktop time to draw the ball.
  kit::SBitmapPtr onScreen = CaptureWindowFromScreen(flow.m_hWnd);
  ASSERT_NE(onScreen, nullptr);
  EXPECT_TRUE(kit::SaveBitmapAsPng(*onScreen, testsupport::ScreenshotPath(u"flow_ball_screen.png")));
}

TEST_F(FlowDlg, DocksAtTheRightEdgeAndComesBackWhenTouched) {
  SDlgFlow flow;
  MakeFlow(flow);
  RECT rc = WindowRect(flow.m_hWnd);
  const int top = rc.top;
  // Flush with the right edge at 1102: still fully visible, but already where docking starts.
  SetWindowPos(flow.m_hWnd, nullptr, 1280 - kW, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetCursorPos(200, 500);  // away from the ball
  // Waits for the exact docked place, 1280 - 10 = 1270. At 5 px a tick, as in FlowDockingTest.cpp,
  // the 168 px take 34 ticks, the last one cut short at 1270.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowRect(flow.m_hWnd).left == 1270; }, 5000))
      << WindowRect(flow.m_hWnd).left;
  // Keeps the ticks coming after arrival, so a ball that slid on or bounced back would show.
  testsupport::PumpUntil([] { return false; }, 100);
  EXPECT_EQ(WindowRect(flow.m_hWnd).left, 1270);  // stays with 10 px showing
  // The strip spans 1270 to 1280, so 1275 is on it; 40 is half of the ball's height of 80.
  SetCursorPos(1275, top + 40);                   // on the visible strip
  ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowRect(flow.m_hWnd).left == 1280 - kW; }, 5000))
      << WindowRect(flow.m_hWnd).left;
  EXPECT_EQ(WindowRect(flow.m_hWnd).top, top);
  SetCursorPos(200, 500);
}

TEST_F(FlowDlg, SystemCloseOnlyHides) {
  SDlgFlow flow;
  MakeFlow(flow);
  // The handle has to survive the close, since ShowFlow below brings back the same window.
  flow.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(flow.m_hWnd));
  EXPECT_FALSE(IsWindowVisible(flow.m_hWnd));
  flow.ShowFlow(true);
  EXPECT_TRUE(IsWindowVisible(flow.m_hWnd));
}

// choice is the command id the menu hook returns, with 0 for a menu closed without a choice; the
// other fields are the state expected afterwards.
struct MenuCase {
  UINT choice;
  bool mainVisible, flowVisible;
  int closeRequests;
};
class FlowMenu : public FlowDlg, public ::testing::WithParamInterface<MenuCase> {};
TEST_P(FlowMenu, RightClickOffersHideOpenExit) {
  const MenuCase& c = GetParam();
  SDlgFlow flow;
  MakeFlow(flow);
  // Hidden first, so that a visible main window at the end can only be the work of the open
  // command.
  main_.ShowWindow(SW_HIDE);
  std::vector<std::pair<UINT, std::u16string>> items;
  std::vector<int> icons;
  bool iconSkin = false;
  // Replaces the menu's modal tracking: records the entries and returns the choice at once, so the
  // test neither blocks nor needs a person.
  kit::SMenu::SetTrackHookForTesting([&](kit::SMenu& menu, POINT, HWND owner) {
    EXPECT_EQ(owner, flow.m_hWnd);
    for (int i = 0; i < menu.GetItemCount(); ++i) {
      // Ids are read by position, then text and icon are looked up by id, so items and icons keep
      // the menu's order.
      UINT id = GetMenuItemID(menu.GetHMenu(), i);
      items.emplace_back(id, menu.GetItemText(id));
      icons.push_back(menu.GetItemIcon(id));
    }
    iconSkin = menu.GetStyle().iconSkin != nullptr;
    return c.choice;
  });
  PostMessageW(flow.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  // The hook runs inside this pump and fills items; the further 100 ms let the chosen command take
  // effect.
  testsupport::PumpUntil([&] { return !items.empty(); }, 3000);
  testsupport::PumpUntil([] { return false; }, 100);
  using Items = std::vector<std::pair<UINT, std::u16string>>;
  EXPECT_EQ(items, (Items{{45, u"隐藏悬浮球"}, {46, u"打开主界面"}, {47, u"退出程序"}}));
  // Each entry shows its frame of the menu's icon skin.
  EXPECT_EQ(icons, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(iconSkin);
  EXPECT_EQ(IsWindowVisible(main_.m_hWnd) != FALSE, c.mainVisible);
  EXPECT_EQ(IsWindowVisible(flow.m_hWnd) != FALSE, c.flowVisible);
  EXPECT_EQ(main_.closeRequests, c.closeRequests);
}
// 45 hides the ball, 46 shows the main window and leaves the ball, 47 sends one close request, and
// 0 changes nothing.
INSTANTIATE_TEST_SUITE_P(Choices, FlowMenu,
                         ::testing::Values(MenuCase{45, false, false, 0}, MenuCase{46, true, true, 0},
                                           MenuCase{47, false, true, 1}, MenuCase{0, false, true, 0}));

// A real right click through the system's input queue, on the caption area
// that covers the ball.
TEST_F(FlowDlg, RealRightClickOpensTheMenu) {
  SDlgFlow flow;
  MakeFlow(flow);
  RECT rc = WindowRect(flow.m_hWnd);
  // No track hook is set here, so the menu really opens and is captured while it is up.
  kit::SBitmapPtr shot = CaptureMenuOpenedBy([&] {
    uitest::SystemClickAt(POINT{rc.left + 60, rc.top + 40}, true);
    testsupport::PumpUntil([] { return false; }, 1500);  // the menu's loop runs in here
  });
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kit::SaveBitmapAsPng(*shot, testsupport::ScreenshotPath(u"flow_menu.png")));
  EXPECT_TRUE(IsWindowVisible(flow.m_hWnd));  // closed without a choice
  EXPECT_EQ(main_.closeRequests, 0);
}

TEST_F(FlowDlg, MenuCommandsDoNothingWithoutAMainWindow) {
  SDlgFlow flow;
  MakeFlow(flow);
  flow.SetMainWindow(nullptr);
  flow.SendMessage(WM_COMMAND, SDlgFlow::kCmdHide, 0);
  EXPECT_TRUE(IsWindowVisible(flow.m_hWnd));
  flow.SetMainWindow(main_.m_hWnd);
  // The high word of a WM_COMMAND wParam is 0 for a menu and 1 for an accelerator, so the same id
  // with 1 must be ignored.
  flow.SendMessage(WM_COMMAND, MAKEWPARAM(SDlgFlow::kCmdHide, 1), 0);  // not a menu command
  EXPECT_TRUE(IsWindowVisible(flow.m_hWnd));
  // The same id with code 0 and a main window does hide the ball, which shows that the two earlier
  // refusals came from what was missing.
  flow.SendMessage(WM_COMMAND, SDlgFlow::kCmdHide, 0);
  EXPECT_FALSE(IsWindowVisible(flow.m_hWnd));
}

TEST_F(FlowDlg, GetFlowDlgMakesOneBallAndShowsIt) {
  SDlgFlow* flow = GetFlowDlg();
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(GetFlowDlg(), flow);
  EXPECT_TRUE(IsWindowVisible(flow->m_hWnd));
  EXPECT_EQ(WindowRect(flow->m_hWnd).left, 1280 - kW - 10);
  // Copied so that the check after DestroyFlowDlg need not touch the flow pointer.
  HWND first = flow->m_hWnd;
  DestroyFlowDlg();
  EXPECT_FALSE(IsWindow(first));
  SDlgFlow* again = GetFlowDlg();  // made anew after shut-down's end
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(IsWindowVisible(again->m_hWnd));
  DestroyFlowDlg();
}

}  // namespace
