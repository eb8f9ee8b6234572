/*
 * Checks when, where and for which element a tooltip appears, using real windows, real delays and
 * simulated mouse moves. Open creates the host and fetches the default tip from its tooltip
 * manager; a test then hovers over an element and pumps messages until the tip shows. Two tests
 * register a pointed tip of their own with the manager to see which elements it takes over from
 * the default. The remaining tests need no host: they cover line breaking and the factory's choice
 * of windows. Time limits are looser than the delays they check.
 */
#include "controls/tooltips/SMgrTooltip.h"

#include <string>

#include "names/WidgetNames.h"
#include "controls/dialogs/SDlgBaseWnd.h"
#include "controls/tooltips/STooltip.h"
#include "controls/tooltips/STooltipCmn.h"
#include "controls/tooltips/ToolTipFactory.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/kit/UiDriver.h"

namespace {

const names::WidgetNamesTable& N = names::WidgetNames;

using uitest::WindowRect;

class Tooltips : public ::testing::Test {
 protected:
  // The elements differ in what matters to the tests: btn_ok has a tip, btn_no has none, and
  // wnd_tip contains a named button and a text without a name.
  static void SetUpTestSuite() {
    dialogtest::App();
    kittest::AddXml(u"LAYOUT", u"tiptest_host",
                    kittest::HostLayout("size='300,200'", "colorBkgnd='#ffffff'",
                                        "<button name='btn_ok' pos='20,20' size='80,30' text='确定' tip='开始转换'/>"
                                        "<button name='btn_no' pos='20,80' size='80,30' text='取消'/>"
                                        "<window name='wnd_tip' pos='150,20' size='120,100'>"
                                        "<button name='btn_close' pos='10,10' size='40,30' tip='关闭'/>"
                                        "<text pos='10,60' size='40,30' text='无名' tip='无名的提示'/></window>"));
  }
  // Has to run before a test uses `tip`, which is null until then. The position is a parameter
  // because the placement tests need room above an element or a host that hangs off the screen.
  void Open(int x, int y) {
    ASSERT_NE(host.Create(nullptr, 0, 0, x, y, 300, 200), nullptr);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    ASSERT_NE(host.GetMgrTooltip(), nullptr);
    tip = host.GetMgrTooltip()->GetDefaultTooltip();
    ASSERT_NE(tip, nullptr);
  }
  // Pumps messages while waiting, since the tip's timers and mouse messages arrive through this
  // thread's queue. Gives false when the time runs out first.
  bool WaitShown(STooltipWnd* t, DWORD ms = 2000) {
    return testsupport::PumpUntil([&] { return t->IsShown(); }, ms);
  }
  // Shown as created: a top-most tool window that takes no activation.
  static void ExpectToolWindow(HWND hwnd) {
    const LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
    EXPECT_EQ(ex & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST),
              WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST)
        << std::hex << ex;
  }
  SDlgBaseWnd host{u"LAYOUT:tiptest_host"};
  STooltipCmn* tip = nullptr;
};

TEST_F(Tooltips, TheDefaultTipShowsAfterItsDelayAndHidesAfterFiveSeconds) {
  Open(100, 100);
  uitest::UiDriver ui(host);
  DWORD start = GetTickCount();
  ui.Hover(N.btn_ok);
  EXPECT_TRUE(tip->IsWaiting());
  EXPECT_FALSE(tip->IsShown());
  ASSERT_TRUE(WaitShown(tip));
  // GetTickCount is unsigned, so the difference stays right even if the counter wraps between the
  // two readings.
  EXPECT_GE(GetTickCount() - start, 250u);
  EXPECT_EQ(tip->GetTipText(), u"开始转换");
  ExpectToolWindow(tip->m_hWnd);
  RECT rc = WindowRect(tip->m_hWnd);
  EXPECT_GT(rc.right - rc.left, 20);
  kit::SaveWindowScreenshot(*tip, testsupport::ScreenshotPath(u"tooltip_default.png"));
  // Below the mouse point.
  EXPECT_EQ(rc.top, WindowRect(host.m_hWnd).top + uitest::Centre(host.FindChildByName(N.btn_ok)).y + 24);
  DWORD shown = GetTickCount();
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !tip->IsShown(); }, 8000));
  // The clock starts after the tip was seen and its picture saved, so somewhat less than the full
  // five seconds remains to be measured; 4500 allows for that.
  EXPECT_GE(GetTickCount() - shown, 4500u);
}

TEST_F(Tooltips, ALongDefaultTipWrapsWithinFiveHundredPixels) {
  Open(100, 100);
  std::u16string longTip;
  for (int i = 0; i < 8; ++i) longTip += u"选择要转换的联系人文件，支持Excel、CSV、TXT。";
  host.FindChildByName(N.btn_ok)->SetToolTipText(longTip);
  uitest::UiDriver ui(host);
  ui.Hover(N.btn_no);  // the tip is read when the mouse comes to the element
  ui.Hover(N.btn_ok);
  ASSERT_TRUE(WaitShown(tip));
  RECT rc = WindowRect(tip->m_hWnd);
  EXPECT_LE(rc.right - rc.left, 500);
  EXPECT_GT(rc.bottom - rc.top, 60);  // several lines
}

TEST_F(Tooltips, AClickHidesTheTipAndADoubleClickDoesNot) {
  Open(100, 100);
  uitest::UiDriver ui(host);
  ui.Hover(N.btn_ok);
  ASSERT_TRUE(WaitShown(tip));
  POINT at = uitest::Centre(host.FindChildByName(N.btn_ok));
  // Posted on its own, without a button press before it, because a press would hide the tip and
  // the double click would have nothing left to prove.
  uitest::PostMouse(host.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  testsupport::PumpPending();
  EXPECT_TRUE(tip->IsShown());
  uitest::PostMouse(host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  testsupport::PumpPending();
  EXPECT_FALSE(tip->IsShown());
  // Completes the click, so the press does not stay open when the host goes away.
  uitest::PostMouse(host.m_hWnd, WM_LBUTTONUP, 0, at);
  testsupport::PumpPending();
}

TEST_F(Tooltips, AnElementWithoutATipShowsNothing) {
  Open(100, 100);
  uitest::UiDriver ui(host);
  ui.Hover(N.btn_no);
  // Waits twice as long as the 250 ms the default tip is known to need at least. False means that
  // in all this time the tip was neither shown nor waiting.
  EXPECT_FALSE(testsupport::PumpUntil([&] { return tip->IsShown() || tip->IsWaiting(); }, 500));
}

TEST_F(Tooltips, ATipNearTheMonitorsCornerIsMovedBackInside) {
  // The structure's size must be filled in before GetMonitorInfoW is called. The test compares
  // with rcMonitor, the whole screen, and not with the work area beside the taskbar.
  MONITORINFO mi{sizeof(mi)};
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
  // The host's lower right part hangs off the screen; its tip element sits
  // at the very edge.
  Open(mi.rcMonitor.right - 200, mi.rcMonitor.bottom - 60);
  uitest::UiDriver ui(host);
  ui.Hover(N.btn_close);
  ASSERT_TRUE(WaitShown(tip));
  RECT rc = WindowRect(tip->m_hWnd);
  EXPECT_EQ(rc.right, mi.rcMonitor.right);
  EXPECT_EQ(rc.bottom, mi.rcMonitor.bottom);
}

TEST_F(Tooltips, AnIdZeroDescendantNeverReplacesTheDefault) {
  Open(100, 100);
  SMgrTooltip* mgr = host.GetMgrTooltip();
  STooltip pointed(150);
  ASSERT_TRUE(pointed.CreateTipWindow());
  kit::SWindow* box = host.FindChildByName(N.wnd_tip);
  // With true the tip also goes to the descendants, so btn_close gets it. The unnamed text has id
  // 0 and is left out: elements without a name share that id, and an entry for it would catch them
  // all.
  mgr->AttachTooltip(box, &pointed, true);
  EXPECT_EQ(mgr->GetTooltip(unsigned(box->GetID())), &pointed);
  EXPECT_EQ(mgr->GetTooltip(unsigned(host.FindChildByName(N.btn_close)->GetID())), &pointed);
  EXPECT_EQ(mgr->GetTooltip(0), nullptr);
  EXPECT_EQ(mgr->SetTooltip(0, &pointed), nullptr);
  EXPECT_EQ(mgr->GetTooltip(0), nullptr);
  EXPECT_EQ(mgr->GetDefaultTooltip(), tip);
  // The unnamed text (id 0) still gets the default.
  POINT at{150 + 30, 20 + 75}, screen = at;
  ClientToScreen(host.m_hWnd, &screen);
  // The real cursor is moved along with the message, so code that asks Windows for the mouse
  // position gets the same point.
  SetCursorPos(screen.x, screen.y);
  uitest::MoveTo(host.m_hWnd, at);
  EXPECT_TRUE(WaitShown(tip));
  EXPECT_FALSE(pointed.IsShown());
}

TEST_F(Tooltips, ThePointedTipStandsCentredAboveItsElement) {
  Open(300, 300);
  STooltip pointed(150);
  ASSERT_TRUE(pointed.CreateTipWindow());
  host.GetMgrTooltip()->AttachTooltip(host.FindChildByName(N.btn_ok), &pointed, false);
  uitest::UiDriver ui(host);
  DWORD start = GetTickCount();
  ui.Hover(N.btn_ok);
  ASSERT_TRUE(WaitShown(&pointed));
  ExpectToolWindow(pointed.m_hWnd);
  // The tip was built with a delay of 150; the limit of 120 leaves room for the coarse steps of
  // GetTickCount.
  EXPECT_GE(GetTickCount() - start, 120u);
  EXPECT_FALSE(tip->IsShown());
  RECT rc = WindowRect(pointed.m_hWnd), hostRc = WindowRect(host.m_hWnd);
  kit::CRect el = host.FindChildByName(N.btn_ok)->GetWindowRect();
  // The tip ends 2 pixels above the button: with the host at 300 and the button at 20, its bottom
  // edge is at 318. The centre may be off by 1, as halving an odd width rounds.
  EXPECT_EQ(rc.bottom, hostRc.top + el.top - 2);
  EXPECT_NEAR((rc.left + rc.right) / 2, hostRc.left + (el.left + el.right) / 2, 1);
  kit::SaveWindowScreenshot(pointed, testsupport::ScreenshotPath(u"tooltip_pointed.png"));
}

struct BreakCase {
  const char* name;
  std::u16string text, shown;
};

class TooltipText : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TooltipText, BackslashNAndEveryFiftyCharactersBreakTheLine) {
  EXPECT_EQ(STooltip::BreakText(GetParam().text), GetParam().shown);
}

// In "a\\nb" the text holds a backslash and the letter n, two characters that become one line
// break. Exactly 50 characters get no break at the end, 120 are split into 50, 50 and 20, and a
// backslash with nothing after it stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, TooltipText,
    ::testing::Values(BreakCase{"BackslashN", u"a\\nb", u"a\nb"}, BreakCase{"Fifty", std::u16string(50, u'x'),
                                                                          std::u16string(50, u'x')},
                      BreakCase{"OneTwenty", std::u16string(120, u'y'),
                                std::u16string(50, u'y') + u"\n" + std::u16string(50, u'y') + u"\n" +
                                    std::u16string(20, u'y')},
                      BreakCase{"TrailingBackslash", u"a\\", u"a\\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TooltipFactory, TheDefaultWindowGetsNoManagerOfItsOwn) {
  dialogtest::App();
  ToolTipFactory factory;
  testsupport::MessageOnlyWindow titled;
  // The window has nothing but this title in common with a default tip, so the title is enough for
  // the factory to refuse a manager. With a null window it creates one.
  SetWindowTextW(titled.hwnd(), kDefaultTooltipTitle);
  EXPECT_EQ(factory.CreateToolTip(titled.hwnd()), nullptr);
  kit::IToolTip* other = factory.CreateToolTip(nullptr);
  EXPECT_NE(dynamic_cast<SMgrTooltip*>(other), nullptr);
  // What the factory created goes back to the same factory for destruction, not to a plain delete
  // here.
  factory.DestroyToolTip(other);
}

}  // namespace
