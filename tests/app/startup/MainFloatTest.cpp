// The floating ball beside the real main window: the window makes none, and
// its tray offers "显示悬浮球" (44) only while a ball that a caller attached
// is hidden. The tray menu opens as the shell opens it on a right click on
// the icon, and its entries are chosen in the real pop-up with the mouse.
#include <vector>

#include "app/tray/SDlgFlow.h"
#include "controls/widgets/CShellNotifyHwnd2.h"
#include "controls/widgets/SShellNotifyIcon.h"
#include "platform/kit/ImageCodec.h"
#include "tests/app/startup/MainDlgFixture.h"
#include "tests/support/kit/ScreenCapture.h"
#include "tests/support/kit/UiDriver.h"

namespace {

class MainFloat : public MainDlgTest {
 protected:
  HWND TrayWindow() const {
    auto* tray = dynamic_cast<SShellNotifyIcon*>(main->GetTrayElement());
    return tray && tray->GetMsgWnd() ? tray->GetMsgWnd()->m_hWnd : nullptr;
  }
  // A right click on the tray icon, as the shell reports it; choice is then
  // clicked in the menu (0: closed without one). The menu's ids.
  std::vector<UINT> TrayMenu(UINT choice, kit::SBitmapPtr* shot = nullptr) {
    std::vector<UINT> ids;
    HWND tray = TrayWindow();
    EXPECT_NE(tray, nullptr);
    EXPECT_EQ(ChooseInMenuOpenedBy(
                  [&] {
                    SendMessageW(tray, SShellNotifyIcon::kCallbackMessage, SShellNotifyIcon::kIconId,
                                 WM_RBUTTONDOWN);
                  },
                  choice, &ids, shot),
              choice != 0);
    testsupport::PumpUntil([] { return false; }, 200);  // the chosen command's post
    return ids;
  }
  // A right click on the ball through the input queue, then choice in its menu.
  void BallMenu(SDlgFlow& flow, UINT choice) {
    RECT rc{};
    GetWindowRect(flow.m_hWnd, &rc);
    EXPECT_TRUE(ChooseInMenuOpenedBy(
        [&] {
          uitest::SystemClickAt(POINT{rc.left + 60, rc.top + 40}, true);
          testsupport::PumpUntil([] { return false; }, 1500);  // the menu's loop runs in here
        },
        choice));
    testsupport::PumpUntil([] { return false; }, 200);
  }
};

TEST_F(MainFloat, TheWindowMakesNoBallAndItsTrayShowsTheLogoAndOffersNoBall) {
  auto* tray = dynamic_cast<SShellNotifyIcon*>(main->GetTrayElement());
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->GetIconCount(), 1u);  // the logo, no animation frames
  EXPECT_EQ(main->GetFloatWindow(), nullptr);
  EXPECT_EQ(FindWindowW(nullptr, u"悬浮球"), nullptr);
  kit::SBitmapPtr shot;
  EXPECT_EQ(TrayMenu(0, &shot), (std::vector<UINT>{41, 43}));
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kit::SaveBitmapAsPng(*shot, testsupport::ScreenshotPath(u"main_tray_menu.png")));
  EXPECT_EQ(FindWindowW(nullptr, u"悬浮球"), nullptr);
  EXPECT_TRUE(IsWindowVisible(main->m_hWnd));
}

TEST_F(MainFloat, AnAttachedBallHiddenFromItsMenuIsShownAgainFromTheTray) {
  SDlgFlow* flow = GetFlowDlg();
  ASSERT_NE(flow, nullptr);
  flow->SetMainWindow(main->m_hWnd);
  main->AttachFloatWindow(flow->m_hWnd);
  EXPECT_EQ(TrayMenu(0), (std::vector<UINT>{41, 43}));  // the ball is shown

  BallMenu(*flow, SDlgFlow::kCmdHide);
  ASSERT_FALSE(IsWindowVisible(flow->m_hWnd));
  kit::SBitmapPtr shot;
  EXPECT_EQ(TrayMenu(CShellNotifyHwnd2::kCmdShowFloat, &shot), (std::vector<UINT>{41, 44, 43}));
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kit::SaveBitmapAsPng(*shot, testsupport::ScreenshotPath(u"main_tray_menu_ball_hidden.png")));
  EXPECT_TRUE(IsWindowVisible(flow->m_hWnd));
  EXPECT_TRUE(GetWindowLongW(flow->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The main window took no part in it.
  EXPECT_TRUE(IsWindowVisible(main->m_hWnd));
  EXPECT_TRUE(tips.empty());
  EXPECT_FALSE(TakeQuit());
}

}  // namespace
