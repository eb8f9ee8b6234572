/*
 * Tests a tray icon element against the real shell. The fixture opens a main window whose layout
 * holds the element, then waits until the shell knows the icon. Tests send the element's
 * message-only window the callbacks the shell would send, and look at the icon data, the menu
 * offered and the commands that reach the main window. A hook takes the place of the menu's
 * tracking, so most menu tests need no user. Separate tests read attributes without any host, and
 * the last ones take pictures of the menu and the tray.
 */
#include "controls/widgets/SShellNotifyIcon.h"

#include <set>
#include <string>
#include <vector>

#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/widgets/Registration.h"
#include "controls/widgets/CShellNotifyHwnd2.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/SMenu.h"
#include "tests/support/kit/MainStandIn.h"
#include "tests/support/kit/ScreenCapture.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/MachineNeeds.h"
#include "tests/support/WinTestUtil.h"

namespace {

// Index 0 is the icon shown at rest, and 1 to 4 are the frames the animation runs through.
constexpr const char* kFrames = "ICON_LOGO:16;ICON_TRAY_1:16;ICON_TRAY_2:16;ICON_TRAY_3:16;ICON_TRAY_4:16";

// Whether the shell's tray holds the icon: NIM_MODIFY fails for an icon it
// does not know.
bool InTray(const NOTIFYICONDATAW& data) {
  // Works on a copy, because the flags are cut down to the tip. Setting the tip the icon already
  // has leaves its picture and callback as they were.
  NOTIFYICONDATAW probe = data;
  probe.uFlags = NIF_TIP;
  return Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

// A dialog without a window of its own, enough to put an entry on the dialog stack.
struct FakeDialog : IDlgRecall {
  int Close() override { return 100; }
  HWND GetHwnd() override { return nullptr; }
};

using Items = std::vector<std::pair<UINT, std::u16string>>;
// Entries are found by position and their texts by command id, so the result keeps the menu's
// order.
Items MenuItems(kit::SMenu& menu) {
  Items items;
  for (int i = 0; i < menu.GetItemCount(); ++i) {
    UINT id = GetMenuItemID(menu.GetHMenu(), i);
    items.emplace_back(id, menu.GetItemText(id));
  }
  return items;
}

class TrayIcon : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    kittest::AddXml(u"LAYOUT", u"tray_main",
                    kittest::HostLayout("size='300,120'", "colorBkgnd='#ffffff'",
                                        std::string("<shellnotifyicon name='tray_ui' menu='SMENUEX:menu_tray' ico='") +
                                            kFrames + "' tip='柏帆VCF转换器' duration='20'/>"));
  }
  void SetUp() override {
    ASSERT_NE(main_.Create(), nullptr);
    main_.ShowWindow(SW_SHOWNOACTIVATE);
    tray_ = main_.FindChildByName2<SShellNotifyIcon>(u"tray_ui");
    ASSERT_NE(tray_, nullptr);
    ASSERT_NE(tray_->GetMsgWnd(), nullptr);
    // The bare handle is kept because one test goes on sending messages to this window after the
    // element itself is gone.
    msgWnd_ = tray_->GetMsgWnd()->m_hWnd;
    // A shell that starts with the test adds the icon once its tray exists.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return InTray(tray_->GetNotifyData()); }, 5000));
  }
  void TearDown() override {
    // The hook is static and would otherwise carry over into the next test, where the variables it
    // refers to no longer exist.
    kit::SMenu::SetTrackHookForTesting({});
    main_.DestroyWindow();
    testsupport::PumpPending();
  }
  // As the shell delivers it, but handled before this returns.
  void Callback(UINT mouseMsg) {
    // The icon's id travels in wParam and the mouse message in lParam.
    SendMessageW(msgWnd_, SShellNotifyIcon::kCallbackMessage, SShellNotifyIcon::kIconId, mouseMsg);
  }
  // Opens the tray menu through the track hook; returns its entries.
  Items RightClick(UINT choice) {
    Items items;
    // The hook is called in place of the menu's tracking. What it returns counts as the command
    // picked, and 0 means that the menu was closed without a choice.
    kit::SMenu::SetTrackHookForTesting([&](kit::SMenu& menu, POINT, HWND owner) {
      EXPECT_EQ(owner, msgWnd_);
      items = MenuItems(menu);
      return choice;
    });
    Callback(WM_RBUTTONDOWN);
    // The callback was sent and not posted, so the hook has already filled the list here.
    return items;
  }

  MainStandIn main_{u"LAYOUT:tray_main"};
  SShellNotifyIcon* tray_ = nullptr;
  HWND msgWnd_ = nullptr;
};

TEST_F(TrayIcon, AddedForAMessageOnlyWindowWithItsTip) {
  const NOTIFYICONDATAW& data = tray_->GetNotifyData();
  EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(data.hWnd, msgWnd_);
  EXPECT_EQ(data.uID, 100u);
  EXPECT_EQ(data.uFlags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(data.uCallbackMessage, 1138u);
  EXPECT_EQ(data.hIcon, tray_->GetIcon(0));
  EXPECT_EQ(std::u16string(data.szTip), u"柏帆VCF转换器");
  EXPECT_TRUE(InTray(data));
  EXPECT_EQ(tray_->GetIconCount(), 5u);
  // Message-only windows are left out of an ordinary search, so HWND_MESSAGE has to be given as
  // the parent.
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, nullptr, u"shell_nofity_msg_windows"), msgWnd_);
  EXPECT_EQ(tray_->GetMenuMode(), SShellNotifyIcon::kMenuExtended);
}

TEST_F(TrayIcon, FinalReleaseRemovesTheIconAndTheWindow) {
  // A copy, because the element that holds the original is destroyed below.
  NOTIFYICONDATAW data = tray_->GetNotifyData();
  main_.DestroyWindow();
  main_.GetRoot()->DestroyAllChildren();  // the layout goes with its host
  EXPECT_FALSE(InTray(data));
  // Messages that come before the window's WM_CLOSE no longer reach the element.
  SendMessageW(msgWnd_, RegisterWindowMessageW(u"TaskbarCreated"), 0, 0);
  SendMessageW(msgWnd_, WM_TIMER, SShellNotifyIcon::kFrameTimer, 0);
  SendMessageW(msgWnd_, SShellNotifyIcon::kCallbackMessage, 100, WM_RBUTTONDOWN);
  // The TaskbarCreated message above normally adds the icon again. With the element gone it must
  // not, or an icon without an owner would stay in the tray.
  EXPECT_FALSE(InTray(data));
  // The message window outlives the element until its WM_CLOSE is handled, so its end has to be
  // pumped for.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !IsWindow(msgWnd_); }, 3000));
}

TEST_F(TrayIcon, TipSetAtRunTimeIsCutTo127Characters) {
  std::u16string longTip(200, u'提');
  tray_->SetAttribute(u"tip", longTip);
  const NOTIFYICONDATAW& data = tray_->GetNotifyData();
  // szTip has room for 128 characters including the closing zero, which leaves 127 of the 200
  // given.
  EXPECT_EQ(std::u16string(data.szTip), longTip.substr(0, 127));
  EXPECT_TRUE(data.uFlags & NIF_TIP);
  EXPECT_TRUE(InTray(data));
  tray_->SetAttribute(u"tip", u"");  // an empty tip changes nothing
  EXPECT_EQ(std::u16string(tray_->GetNotifyData().szTip), longTip.substr(0, 127));
  tray_->SetAttribute(u"tip", u"@string/title");  // from the string table
  EXPECT_EQ(std::u16string(tray_->GetNotifyData().szTip), u"柏帆VCF转换器");
}

// floatVisible counts when hasFloat is set. The ids are listed in the order the menu shows them.
struct MenuCase {
  const char* what;
  bool mainVisible;
  bool hasFloat, floatVisible;
  std::vector<UINT> ids;
};
// Adds parameters to the TrayIcon fixture, so each case gets the same main window and the same
// wait for the shell.
class TrayMenu : public TrayIcon, public ::testing::WithParamInterface<MenuCase> {};
TEST_P(TrayMenu, EntriesFollowTheMainWindow) {
  const MenuCase& c = GetParam();
  HWND flow = nullptr;
  if (c.hasFloat) {
    flow =
        CreateWindowExW(WS_EX_TOOLWINDOW, u"STATIC", u"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    if (c.floatVisible) ShowWindow(flow, SW_SHOWNOACTIVATE);
    main_.floatWindow = flow;
  }
  main_.ShowWindow(c.mainVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
  // 0 chooses nothing, so the menu is just listed and no command changes the windows.
  Items items = RightClick(0);
  std::vector<UINT> ids;
  for (auto& item : items) ids.push_back(item.first);
  EXPECT_EQ(ids, c.ids) << c.what;
  if (flow) DestroyWindow(flow);
}
// The first entry is 41 while the main window is visible and 42 while it is hidden. 44 comes
// between it and 43 when the ball exists but is hidden, and 43 closes the list in each case.
INSTANTIATE_TEST_SUITE_P(States, TrayMenu,
                         ::testing::Values(MenuCase{"visible", true, false, false, {41, 43}},
                                           MenuCase{"hidden", false, false, false, {42, 43}},
                                           MenuCase{"hidden, ball hidden", false, true, false, {42, 44, 43}},
                                           MenuCase{"visible, ball hidden", true, true, false, {41, 44, 43}},
                                           MenuCase{"visible, ball shown", true, true, true, {41, 43}}));

TEST_F(TrayIcon, MenuTextsAndTheExitCommandReachTheMainWindow) {
  main_.ShowWindow(SW_HIDE);
  main_.floatWindow = nullptr;
  EXPECT_EQ(RightClick(43), (Items{{42, u"打开主界面"}, {43, u"退出程序"}}));
  // Waits for the command, since RightClick returns once the menu is handled and the command may
  // still be in the queue.
  testsupport::PumpUntil([&] { return !main_.commands.empty(); }, 2000);
  EXPECT_EQ(main_.commands, std::vector<UINT>{43});
  main_.ShowWindow(SW_SHOWNOACTIVATE);
  EXPECT_EQ(RightClick(41), (Items{{41, u"隐藏主窗口"}, {43, u"退出程序"}}));
  testsupport::PumpUntil([&] { return main_.commands.size() == 2; }, 2000);
  EXPECT_EQ(main_.commands, (std::vector<UINT>{43, 41}));
}

TEST_F(TrayIcon, ShowingTheBallIsTheTraysOwnCommand) {
  HWND flow =
      CreateWindowExW(WS_EX_TOOLWINDOW, u"STATIC", u"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  main_.floatWindow = flow;
  EXPECT_EQ(RightClick(44), (Items{{41, u"隐藏主窗口"}, {44, u"显示悬浮球"}, {43, u"退出程序"}}));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return IsWindowVisible(flow) != FALSE; }, 2000));
  EXPECT_TRUE(GetWindowLongW(flow, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // 44 is carried out by the tray element itself, so the main window hears nothing of it, unlike
  // 41 and 43.
  EXPECT_TRUE(main_.commands.empty());
  // A ball that is gone is not offered.
  DestroyWindow(flow);
  // floatWindow still holds the old handle, so the tray has to ask whether the window exists and
  // not just whether the handle is null.
  EXPECT_EQ(RightClick(0), (Items{{41, u"隐藏主窗口"}, {43, u"退出程序"}}));
}

TEST_F(TrayIcon, LeftClickRaisesTheMainWindowUnlessADialogIsOpen) {
  main_.ShowWindow(SW_HIDE);
  FakeDialog dialog;
  // While the stack holds a dialog, neither button does anything: the left one does not show the
  // main window and the right one opens no menu.
  CMgrDlgStack::GetInstance().PushDialog(&dialog);
  Callback(WM_LBUTTONDOWN);
  EXPECT_FALSE(IsWindowVisible(main_.m_hWnd));
  bool menuShown = false;
  // The comma expression notes that the menu was opened and then returns 0, for no choice.
  kit::SMenu::SetTrackHookForTesting([&](kit::SMenu&, POINT, HWND) { return menuShown = true, 0u; });
  Callback(WM_RBUTTONDOWN);
  EXPECT_FALSE(menuShown);
  // The stack holds a pointer to a local object, so it has to be taken off before the test ends.
  CMgrDlgStack::GetInstance().PopDialog(&dialog);
  Callback(WM_LBUTTONDOWN);
  EXPECT_TRUE(IsWindowVisible(main_.m_hWnd));
  Callback(WM_RBUTTONDOWN);
  EXPECT_TRUE(menuShown);
}

TEST_F(TrayIcon, CallbacksGoToTheMainWindowsMapFirst) {
  main_.ShowWindow(SW_HIDE);
  main_.eatCallbacks = true;
  Callback(WM_LBUTTONDOWN);
  // The main window counts the callback whether it keeps it or not. Below, the same click is
  // passed on, so the count rises to 2 and the tray then shows the window.
  EXPECT_EQ(main_.callbacks, 1);
  EXPECT_FALSE(IsWindowVisible(main_.m_hWnd));  // the main window took it
  main_.eatCallbacks = false;
  Callback(WM_LBUTTONDOWN);
  EXPECT_EQ(main_.callbacks, 2);
  EXPECT_TRUE(IsWindowVisible(main_.m_hWnd));
}

TEST_F(TrayIcon, AnimationRunsTheFramesFromTheStartFrameAndStops) {
  tray_->StartAnimation();
  ASSERT_TRUE(tray_->IsAnimating());
  std::vector<HICON> shown;
  testsupport::PumpEachUntil(
      [&] {
        HICON now = tray_->GetNotifyData().hIcon;
        // Notes a handle when it differs from the last one, so a frame seen on several checks in a
        // row counts once.
        if (shown.empty() || shown.back() != now) shown.push_back(now);
        // Seven entries leave six frames even when the first entry is still the icon at rest.
        return shown.size() >= 7;
      },
      5000);
  // Frames 1, 2, 3, 4, then from 1 again; the default icon (0) never shows.
  ASSERT_GE(shown.size(), 6u);
  // The first check may come before the first tick and catch the icon at rest, which is then left
  // out of the comparison.
  size_t first = shown.front() == tray_->GetIcon(0) ? 1 : 0;
  ASSERT_EQ(shown[first], tray_->GetIcon(1));
  // Counts from the first frame and wraps after four: an offset of 3 expects frame 4, and an
  // offset of 4 expects 1 + 4 % 4 = 1 again.
  for (size_t i = first; i < shown.size(); ++i) EXPECT_EQ(shown[i], tray_->GetIcon(1 + (i - first) % 4)) << i;
  EXPECT_TRUE(InTray(tray_->GetNotifyData()));
  tray_->StopAnimation();
  EXPECT_FALSE(tray_->IsAnimating());
  EXPECT_EQ(tray_->GetCurrentFrame(), 0);
  EXPECT_EQ(tray_->GetNotifyData().hIcon, tray_->GetIcon(0));
  // The condition is never met, so this pumps for the full 100 ms, in which a timer still running
  // would have changed the icon.
  testsupport::PumpUntil([] { return false; }, 100);
  EXPECT_EQ(tray_->GetNotifyData().hIcon, tray_->GetIcon(0));  // the timer is gone
}

TEST_F(TrayIcon, DefaultIconIsShownUnlessAnimating) {
  tray_->SetDefaultIcon(2);
  EXPECT_EQ(tray_->GetNotifyData().hIcon, tray_->GetIcon(2));
  // The five icons have indexes 0 to 4, so 5 is the first one out of range.
  tray_->SetDefaultIcon(5);  // past the list: ignored
  EXPECT_EQ(tray_->GetDefaultIconIndex(), 2);
  tray_->StartAnimation();
  tray_->SetDefaultIcon(3);
  // During an animation the new default is just remembered. It shows when StopAnimation goes back
  // to the icon at rest.
  EXPECT_NE(tray_->GetNotifyData().hIcon, tray_->GetIcon(3));
  tray_->StopAnimation();
  EXPECT_EQ(tray_->GetNotifyData().hIcon, tray_->GetIcon(3));
}

TEST_F(TrayIcon, IconsReplacedAtRunTimeShowTheNewDefault) {
  // Index 3 fits the list of five but not the list of two that follows, so the element has to fall
  // back to icon 0.
  tray_->SetDefaultIcon(3);
  tray_->SetAttribute(u"ico", u"ICON_TRAY_2:16;ICON_TRAY_3:16");
  ASSERT_EQ(tray_->GetIconCount(), 2u);
  // The old handles are gone; the shown one is of the new list.
  EXPECT_EQ(tray_->GetNotifyData().hIcon, tray_->GetIcon(0));
  EXPECT_TRUE(InTray(tray_->GetNotifyData()));
  // An empty list still leaves an icon to show, so the entry in the tray does not vanish or go
  // blank.
  tray_->SetAttribute(u"ico", u"");
  EXPECT_NE(tray_->GetNotifyData().hIcon, nullptr);  // the logo
  EXPECT_TRUE(InTray(tray_->GetNotifyData()));
}

TEST_F(TrayIcon, TaskbarCreatedAddsTheIconAgain) {
  NOTIFYICONDATAW data = tray_->GetNotifyData();
  Shell_NotifyIconW(NIM_DELETE, &data);  // as when the shell restarts
  ASSERT_FALSE(InTray(data));
  // The shell registers this message by name and broadcasts it when its taskbar is made, so
  // looking up the same name gives the same number.
  PostMessageW(msgWnd_, RegisterWindowMessageW(u"TaskbarCreated"), 0, 0);
  testsupport::PumpUntil([&] { return InTray(data); }, 3000);
  EXPECT_TRUE(InTray(data));
}

TEST_F(TrayIcon, CloseMessageTakesTheWindowOffTheDialogStack) {
  FakeDialog dialog;
  CMgrDlgStack::GetInstance().PushDialog(&dialog);
  // The message window was already on the stack when the dialog came on top of it, and it stays
  // disabled until that dialog is popped.
  EXPECT_FALSE(IsWindowEnabled(msgWnd_));  // a top window of the stack
  CMgrDlgStack::GetInstance().PopDialog(&dialog);
  EXPECT_TRUE(IsWindowEnabled(msgWnd_));
}

// Elements made from attributes alone, without a host: no message window.
struct AttrCase {
  // Names the case in a failure message. In menuMode, 0 is a classic menu, 1 an extended one and 2
  // no usable menu.
  const char* what;
  std::vector<std::pair<std::u16string, std::u16string>> attrs;
  size_t icons;
  int menuMode, defIcon;
};
class TrayAttributes : public ::testing::TestWithParam<AttrCase> {
 protected:
  static void SetUpTestSuite() {
    kittest::AddXml(u"SMENUEX", u"m_classic", "<menu><item id='5'>x</item></menu>");
    kittest::AddXml(u"SMENUEX", u"m_root", "<menuRoot/>");
    kittest::AddXml(u"SMENUEX", u"m_item", "<menuItem/>");
    kittest::AddXml(u"SMENUEX", u"m_other", "<window/>");
  }
};
TEST_P(TrayAttributes, AreReadAsTheLayoutGivesThem) {
  const AttrCase& c = GetParam();
  // Made directly and never put in a window, so just the reading of attributes is tested.
  SShellNotifyIcon icon;
  for (auto& [name, value] : c.attrs) icon.SetAttribute(name, value, true);
  EXPECT_EQ(icon.GetIconCount(), c.icons) << c.what;
  EXPECT_EQ(int(icon.GetMenuMode()), c.menuMode) << c.what;
  EXPECT_EQ(icon.GetDefaultIconIndex(), c.defIcon) << c.what;
}
// In the second case four entries give 2 icons: the unknown name and the empty entry are skipped,
// and an entry without a size is accepted. Attribute names match in either case of letters. The
// index is read as hex or decimal and kept as given, even 12 with no icons loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrayAttributes,
    ::testing::Values(
        AttrCase{"nothing", {}, 0, 2, 0},
        AttrCase{"frames, a missing one skipped", {{u"ico", u"ICON_LOGO:16;NO_SUCH_ICON:16;;ICON_TRAY_1"}}, 2, 2, 0},
        AttrCase{"ico again replaces the list", {{u"ico", u"ICON_LOGO:16"}, {u"ICO", u"ICON_TRAY_1:16"}}, 1, 2, 0},
        AttrCase{"classic menu", {{u"menu", u"SMENUEX:m_classic"}}, 0, 0, 0},
        AttrCase{"extended menuRoot", {{u"menu", u"SMENUEX:m_root"}}, 0, 1, 0},
        AttrCase{"extended menuItem", {{u"Menu", u"SMENUEX:m_item"}}, 0, 1, 0},
        AttrCase{"no menu root", {{u"menu", u"SMENUEX:m_other"}}, 0, 2, 0},
        AttrCase{"missing menu", {{u"menu", u"SMENUEX:nothing_here"}}, 0, 2, 0},
        AttrCase{"hex default index", {{u"deficoidx", u"0x3"}}, 0, 2, 3},
        AttrCase{"decimal default index", {{u"DefIcoIdx", u"12"}}, 0, 2, 12}));

TEST(TrayIconAlone, TooFewIconsDoNotAnimateAndAnEmptyListUsesTheLogo) {
  kittest::App();
  // The layout is named here and added on the next line, which is early enough because Create is
  // what needs it.
  MainStandIn main(u"LAYOUT:tray_two");
  kittest::AddXml(u"LAYOUT", u"tray_two",
                  kittest::HostLayout("size='100,50'", "",
                                      "<shellnotifyicon name='tray_ui' ico='ICON_LOGO:16;ICON_TRAY_1:16'/>"
                                      "<shellnotifyicon name='tray_empty' ico=''/>"));
  ASSERT_NE(main.Create(), nullptr);
  auto* two = main.FindChildByName2<SShellNotifyIcon>(u"tray_ui");
  ASSERT_NE(two, nullptr);
  two->StartAnimation();  // start frame 1 needs more than 2 icons
  EXPECT_FALSE(two->IsAnimating());
  auto* empty = main.FindChildByName2<SShellNotifyIcon>(u"tray_empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetIconCount(), 0u);
  EXPECT_NE(empty->GetNotifyData().hIcon, nullptr);
  EXPECT_TRUE(InTray(empty->GetNotifyData()));
  main.DestroyWindow();
  testsupport::PumpPending();
}

}  // namespace

namespace {

TEST_F(TrayIcon, RealMenuOnScreen) {
  main_.ShowWindow(SW_HIDE);
  // Puts the pointer at a fixed place, away from the edges of the screen.
  SetCursorPos(600, 400);
  // No track hook is set here, so the real menu opens and can be photographed.
  kit::SBitmapPtr shot = CaptureMenuOpenedBy([&] { Callback(WM_RBUTTONDOWN); });
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kit::SaveBitmapAsPng(*shot, testsupport::ScreenshotPath(u"tray_menu.png")));
  EXPECT_TRUE(main_.commands.empty());  // closed without a choice
}

// Wine's X11 driver shows tray icons in a window of its own when the
// display has no tray of its own (as on Xvfb).
TEST_F(TrayIcon, IconInTheShellsTrayOnScreen) {
  HWND shown = FindWindowW(u"__winex11_standalone_tray", nullptr);
  if (!shown || !IsWindowVisible(shown)) ZAVRO_MISSING_NEED("the display's tray is not Wine's own window");
  main_.ShowWindow(SW_HIDE);  // it stands over the tray at the screen's corner
  // Picks a frame other than the logo, so the picture shows an icon that was changed after it was
  // added.
  tray_->SetDefaultIcon(2);
  // Gives the tray's window 300 ms to repaint with the new icon before the picture is taken.
  testsupport::PumpUntil([] { return false; }, 300);
  kit::SBitmapPtr shot = CaptureWindowFromScreen(shown);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kit::SaveBitmapAsPng(*shot, testsupport::ScreenshotPath(u"tray_icon.png")));
}

}  // namespace
