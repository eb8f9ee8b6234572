/*
 * Drives kit::SHostWnd and kit::SHostDialog as real windows, built from layouts registered in
 * memory under LAYOUT names. The HostWnd fixture makes a new TestHost for a test, feeds it mouse,
 * key or timer input, and reads back the recorded commands, the element rectangles or a rendered
 * picture. Posted messages take effect once the queue is pumped, so such checks follow PumpPending
 * or PumpUntil. DoModal blocks, so the dialog tests install a ScopedModalHook beforehand; it runs
 * while the dialog is up and either ends it or posts the messages that will.
 */
#include "platform/kit/SHostWnd.h"

#include <cstdlib>
#include <vector>

#include "platform/kit/Controls.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/SHostDialog.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"
#include "tests/support/kit/UiDriver.h"

namespace {

// Counts its own timer ticks.
class STicker : public kit::SWindow {
  KIT_CLASS_NAME(STicker, kit::SWindow, u"ticker")
 public:
  int ticks = 0;

 protected:
  void OnTimer(char id) override {
    // The id is tested first, so ticks of other timers are not counted. The third tick kills the
    // timer from inside its own callback, which leaves ticks at 3.
    if (id == 3 && ++ticks == 3) KillTimer(3);
  }
};

// The order matters: the vbox layout stacks these from the top, so hiding title_txt has to move
// btn_go up. The disabled and the hidden button carry accelerators of their own, so that a key
// press can show that neither answers.
const char* kMainBody =
    "<text name='title_txt' font='size:20' colorText='#333333'>柏帆VCF转换器</text>"
    "<button name='btn_go' class='cls_btn_strong' size='120,32' text='开始转换' accel='g' tip='开始'/>"
    "<button name='btn_off' size='120,32' text='关闭' enable='0' accel='o'/>"
    "<button name='btn_hidden' size='120,32' visible='0' accel='h'/>"
    "<check name='chk' text='合并输出'/>"
    "<ticker name='tick' size='10,10'/>"
    "<window name='dp_box' size='20dp,10dp'/>";

class TestHost : public kit::SHostWnd {
 public:
  using SHostWnd::SHostWnd;
  // Records the sender's name and reports the command as handled. It runs after an element's own
  // subscribers, so a command that a subscriber has taken never lands in the list.
  BOOL _HandleEvent(kit::EventArgs* e) override {
    if (e->GetID() != kit::EVT_CMD) return FALSE;
    commands.push_back(e->nameFrom);
    return TRUE;
  }
  // Counts the request, then passes it on, so that the window still repaints as it would without
  // the counter.
  void InvalidateRect(const kit::CRect& rc) override {
    ++framesAsked;
    SHostWnd::InvalidateRect(rc);
  }
  std::vector<std::u16string> commands;
  int framesAsked = 0;
};

class HostWnd : public ::testing::Test {
 protected:
  // Runs once, before the first host is created: the ticker tag in the layout needs its class
  // registered by the time Create builds the elements.
  static void SetUpTestSuite() {
    kittest::App().RegisterWindowClass<STicker>();
    kittest::AddXml(u"LAYOUT", u"test_main",
                    kittest::HostLayout("title='@string/title' size='400,300' minsize='300,200' resizable='1'",
                                        "colorBkgnd='#ffffff' layout='vbox' padding='10'", kMainBody));
  }
  void SetUp() override {
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
  }
  // Both points are in client coordinates. Different points make a press on one element and a
  // release on another.
  void Click(POINT down, POINT up) { uitest::DragFromTo(host.m_hWnd, down, up); }
  POINT Centre(const char16_t* name) { return uitest::Centre(host.FindChildByName(name)); }
  // A fixture object is made anew for each test, so the command list starts empty.
  TestHost host{u"LAYOUT:test_main"};
};

// What a hidden element draws shows nowhere: its changes ask for no frame,
// a shown one's do.
TEST_F(HostWnd, OnlyShownElementsAskForAFrame) {
  // Creating and showing the window may already have asked for frames, so the count starts again
  // from here.
  host.framesAsked = 0;
  const kit::CRect area(10, 10, 50, 30);
  host.FindChildByName(u"btn_hidden")->InvalidateRect(area);
  EXPECT_EQ(host.framesAsked, 0);
  host.FindChildByName(u"btn_go")->InvalidateRect(area);
  EXPECT_EQ(host.framesAsked, 1);
}

TEST_F(HostWnd, OpensARealWindowFromItsLayout) {
  ASSERT_TRUE(IsWindow(host.m_hWnd));
  char16_t title[64] = {};
  GetWindowTextW(host.m_hWnd, title, 64);
  EXPECT_EQ(std::u16string(title), u"柏帆VCF转换器");
  RECT wr;
  // The layout's size is that of the whole window: the outer rectangle is 400 x 300, with no frame
  // added around it.
  GetWindowRect(host.m_hWnd, &wr);
  EXPECT_EQ(wr.right - wr.left, 400);
  EXPECT_EQ(wr.bottom - wr.top, 300);
  EXPECT_TRUE(GetWindowLongW(host.m_hWnd, GWL_STYLE) & WS_THICKFRAME);
  // Zeroed, so that the 300 read below must have been written by the window's answer, from the
  // layout's minsize.
  MINMAXINFO mmi{};
  SendMessageW(host.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  EXPECT_EQ(mmi.ptMinTrackSize.x, 300);
  EXPECT_NE(host.FindChildByName2<kit::SButton>(u"btn_go"), nullptr);
  EXPECT_EQ(host.FindChildByName(u"btn_go")->GetWindowRect().Width(), 120);
}

TEST_F(HostWnd, ClickRaisesOneCommandWithTheSendersName) {
  Click(Centre(u"btn_go"), Centre(u"btn_go"));
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0], u"btn_go");
  // The release has to clear the pressed state too, or the button would go on looking pushed after
  // its command.
  EXPECT_FALSE(host.FindChildByName(u"btn_go")->GetState() & kit::WndState_PushDown);
}

// The same through the system's input queue: the cursor is moved onto the
// button and the button pressed and released as a user would.
TEST_F(HostWnd, SystemMouseInputClicksTheButton) {
  // On top, so that no other test program's window takes the click.
  SetWindowPos(host.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(host.m_hWnd);
  POINT p = Centre(u"btn_go");
  // Centre gives client coordinates, while SetCursorPos takes screen coordinates.
  ClientToScreen(host.m_hWnd, &p);
  ASSERT_TRUE(SetCursorPos(p.x, p.y));
  // The zeroed dx and dy are no target position: without a move flag the press and the release
  // happen wherever the cursor is, which is why it was placed first.
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
  // The input comes through the system's queue some time after SendInput returns, so the test
  // pumps until the command arrives, for 5 seconds at the longest.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !host.commands.empty(); }, 5000));
  SetCursorPos(1279, 1023);  // out of the way of later windows
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0], u"btn_go");
}

TEST_F(HostWnd, SubscribersSeeTheCommandBeforeTheHost) {
  int seen = 0;
  // Returning true marks the event as handled, which ends its way here: the host's _HandleEvent
  // does not get it and its list stays empty.
  host.FindChildByName(u"btn_go")->subscribeEvent(kit::EVT_CMD, [&](kit::EventArgs*) {
    ++seen;
    return true;
  });
  Click(Centre(u"btn_go"), Centre(u"btn_go"));
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(HostWnd, ReleaseElsewhereOrOnADisabledButtonRaisesNothing) {
  // A click needs its press and its release on the same enabled element. Here the release lands
  // elsewhere, next both land on a disabled button, and last the press starts on the check box,
  // which must not toggle either.
  Click(Centre(u"btn_go"), Centre(u"chk"));
  Click(Centre(u"btn_off"), Centre(u"btn_off"));
  Click(Centre(u"chk"), Centre(u"btn_go"));
  EXPECT_TRUE(host.commands.empty());
  EXPECT_FALSE(host.FindChildByName(u"chk")->IsChecked());
}

TEST_F(HostWnd, CheckBoxTogglesOnClick) {
  Click(Centre(u"chk"), Centre(u"chk"));
  EXPECT_TRUE(host.FindChildByName(u"chk")->IsChecked());
  Click(Centre(u"chk"), Centre(u"chk"));
  EXPECT_FALSE(host.FindChildByName(u"chk")->IsChecked());
  // A toggle raises a command as well, so two clicks leave two entries.
  EXPECT_EQ(host.commands.size(), 2u);
}

TEST_F(HostWnd, AcceleratorsReachOnlyVisibleEnabledElements) {
  // Letter keys have the code of the capital letter, so 'G' stands for accel='g'. The hidden and
  // the disabled button's keys go first; had either answered, there would be more than one
  // command.
  for (UINT vk : {UINT('H'), UINT('O'), UINT('G')}) PostMessageW(host.m_hWnd, WM_KEYDOWN, vk, 0);
  testsupport::PumpPending();
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0], u"btn_go");
}

TEST_F(HostWnd, HoverSetsStateAndTellsTheTooltip) {
  kit::SDefaultToolTip tip;
  SendMessageW(host.m_hWnd, WM_MOUSELEAVE, 0, 0);  // whatever the real cursor did
  POINT p = Centre(u"btn_go");
  SendMessageW(host.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  // A tooltip set while the mouse rests on an element learns of it at once.
  host.SetToolTip(&tip);
  EXPECT_TRUE(host.FindChildByName(u"btn_go")->IsHovered());
  EXPECT_EQ(tip.Text(), u"开始");
  // Leaving the window ends the hover and empties the tooltip, since no element is under the mouse
  // any more.
  SendMessageW(host.m_hWnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(host.FindChildByName(u"btn_go")->IsHovered());
  EXPECT_TRUE(tip.Text().empty());
  // The tooltip is a local of this test and the host belongs to the fixture, which outlives it.
  // Without this the host would keep a pointer to a destroyed object.
  host.SetToolTip(nullptr);
}

TEST_F(HostWnd, ElementTimersTickUntilKilled) {
  auto* ticker = host.FindChildByName2<STicker>(u"tick");
  ASSERT_NE(ticker, nullptr);
  // The id has to be the 3 that STicker::OnTimer looks for; with another one ticks would stay at 0
  // and the wait below would fail.
  ASSERT_TRUE(ticker->SetTimer(3, 5));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return ticker->ticks >= 3; }));
  // Gives a fourth tick the chance to arrive, so that the check below fails if killing the timer
  // had no effect.
  testsupport::PumpPending();
  EXPECT_EQ(ticker->ticks, 3);
}

TEST_F(HostWnd, HidingAnElementLaysTheRestOutAgain) {
  int before = host.FindChildByName(u"btn_go")->GetWindowRect().top;
  host.FindChildByName(u"title_txt")->SetVisible(false);
  // The new layout is checked after pending messages have run, not straight after SetVisible.
  testsupport::PumpPending();
  EXPECT_LT(host.FindChildByName(u"btn_go")->GetWindowRect().top, before);
}

TEST_F(HostWnd, DpSizesFollowTheWindowScale) {
  EXPECT_EQ(host.FindChildByName(u"dp_box")->GetWindowRect().Width(), 20);
  host.SetScale(150);
  // Lays out at once, so the new rectangles can be read without pumping. At scale 150 the 20dp box
  // becomes 20 * 150 / 100 = 30 pixels wide.
  host.UpdateLayout();
  EXPECT_EQ(host.FindChildByName(u"dp_box")->GetWindowRect().Width(), 30);
  EXPECT_EQ(host.FindChildByName(u"btn_go")->GetWindowRect().Width(), 120);  // px stays
}

TEST_F(HostWnd, ScreenshotShowsTheChineseTitle) {
  testsupport::TempFolder dir;
  std::u16string path = dir.File(u"main.png");
  ASSERT_TRUE(kit::SaveWindowScreenshot(host, path));
  // A second copy under the screenshot path, for people to look at. Its result is not checked; the
  // test reads back the one in the temporary folder.
  kit::SaveWindowScreenshot(host, testsupport::ScreenshotPath(u"host_main.png"));
  std::string bytes = testsupport::ReadFileBytes(path);
  auto shot = kit::DecodeImageBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Width(), 400);
  // The title's rectangle has dark text pixels on the white background.
  kit::CRect rc = host.FindChildByName(u"title_txt")->GetWindowRect();
  // A pixel is dark when its lowest byte is below 0x80. The text colour #333333 has 0x33 there and
  // the white background 0xff, so solid strokes count and pale edge pixels do not. A title that
  // was not drawn would give 0.
  int dark = 0;
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x)
      if ((shot->At(x, y) & 0xff) < 0x80) ++dark;
  EXPECT_GT(dark, 150);
  // Just right of the title's rectangle the background must be untouched, and opaque: the top byte
  // is the alpha.
  EXPECT_EQ(shot->At(rc.right + 2, rc.top), 0xffffffffu);
}

TEST(HostWndTranslucent, KeepsPerPixelAlpha) {
  kittest::AddXml(u"LAYOUT", u"test_layered",
                  kittest::HostLayout("size='100,60' translucent='1' shadowMargin='7'", "padding='7'",
                                      "<window name='panel' size='-2,-2' colorBkgnd='#ffffff'/>"));
  kit::SHostWnd host(u"LAYOUT:test_layered");
  ASSERT_NE(host.Create(), nullptr);
  EXPECT_TRUE(GetWindowLongW(host.m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(host.GetShadowMargin().left, 7);
  auto shot = host.RenderToBitmap();
  // (2, 2) lies in the 7 pixel shadow margin, where nothing is drawn, so its alpha in the top byte
  // is 0. (50, 30) is the middle of the 100 x 60 window, covered by the opaque white panel.
  EXPECT_EQ(shot->At(2, 2) >> 24, 0u);
  EXPECT_EQ(shot->At(50, 30), 0xffffffffu);
  host.DestroyWindow();
}

TEST(HostWndCreate, AMissingLayoutMakesNoWindow) {
  // The returned application is not used; the call makes sure that it exists even when this test
  // is run alone.
  kittest::App();
  kit::SHostWnd host(u"LAYOUT:no_such_layout");
  EXPECT_EQ(host.Create(), nullptr);
  EXPECT_EQ(host.m_hWnd, nullptr);
}

// --- Modal dialogs ---

class Dialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The ids 1 and 2 are the system's IDOK and IDCANCEL, which the dialog takes as its result.
    // The third button has no id, so clicking it does not end the dialog by itself.
    kittest::AddXml(u"LAYOUT", u"test_dlg",
                    kittest::HostLayout("size='240,120' title='提示'", "layout='hbox' colorBkgnd='#ffffff'",
                                        "<button name='ok' id='1' size='80,30' text='确定'/>"
                                        "<button name='no' id='2' size='80,30' text='取消'/>"
                                        "<button name='other' size='80,30' text='其他'/>"));
  }
};

TEST_F(Dialogs, ModalHookSeesTheRunningDialogAndEndsIt) {
  kit::SHostDialog* seen = nullptr;
  kit::ScopedModalHook hook([&](kit::SHostDialog& dlg) {
    seen = &dlg;
    EXPECT_TRUE(IsWindowVisible(dlg.m_hWnd));
    EXPECT_NE(dlg.FindChildByName(u"ok"), nullptr);
    // Without this the dialog would keep running and DoModal would not return. The value passed
    // here is what DoModal gives back.
    dlg.EndDialog(7);
  });
  kit::SHostDialog dlg(u"LAYOUT:test_dlg");
  EXPECT_EQ(dlg.DoModal(nullptr), 7);
  EXPECT_EQ(seen, &dlg);
  EXPECT_EQ(dlg.m_hWnd, nullptr);  // destroyed after the run
}

struct EndCase {
  const char16_t* button;
  INT_PTR result;  // 0: still running, ended by the test with 99
};

class DialogButtons : public Dialogs, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DialogButtons, IdsOneTwoAndEightEndTheDialog) {
  kit::ScopedModalHook hook([&](kit::SHostDialog& dlg) {
    // The element's rectangle is in the window's client coordinates, which is also what the mouse
    // messages carry, so its centre needs no conversion.
    kit::CRect rc = dlg.FindChildByName(GetParam().button)->GetWindowRect();
    LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    // Posted rather than sent, so that the click waits in the queue and is handled by the dialog's
    // own message loop once the hook has returned.
    PostMessageW(dlg.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(dlg.m_hWnd, WM_LBUTTONUP, 0, at);
    // Reached only when the click did not end the dialog.
    PostMessageW(dlg.m_hWnd, WM_NULL, 0, 0);
  });
  struct Dlg : kit::SHostDialog {
    using SHostDialog::SHostDialog;
    // The base class goes first and ends the dialog for the ids it knows. An event it leaves
    // unhandled ends the run with 99, so the button without an id cannot leave DoModal waiting for
    // ever.
    BOOL _HandleEvent(kit::EventArgs* e) override {
      if (SHostDialog::_HandleEvent(e)) return TRUE;
      EndDialog(99);
      return TRUE;
    }
  } dlg(u"LAYOUT:test_dlg");
  // A result of 0 in the table stands for 99: "ok" expects 1, "no" expects 2 and "other" expects
  // 99.
  EXPECT_EQ(dlg.DoModal(nullptr), GetParam().result ? GetParam().result : 99);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogButtons,
                         ::testing::Values(EndCase{u"ok", 1}, EndCase{u"no", 2}, EndCase{u"other", 0}));

TEST_F(Dialogs, FirstResultIsKept) {
  kit::ScopedModalHook hook([](kit::SHostDialog& dlg) {
    // Both calls come before the dialog has closed. The first sets the result and the second must
    // not replace it, so DoModal returns 2 and not 1.
    dlg.EndDialog(2);
    dlg.EndDialog(1);
  });
  kit::SHostDialog dlg(u"LAYOUT:test_dlg");
  EXPECT_EQ(dlg.DoModal(nullptr), 2);
}

TEST_F(Dialogs, PostedMessagesForOtherWindowsArriveInsideTheModalLoop) {
  kit::SHostDialog dlg(u"LAYOUT:test_dlg");
  testsupport::MessageOnlyWindow main([&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
    if (msg != 11110) return false;
    dlg.EndDialog(INT_PTR(wp));
    return true;
  });
  // The message goes to another window of the same thread. Its handler gets to run, and to end the
  // dialog with the 8 from wParam, only if the modal loop dispatches messages for windows other
  // than the dialog.
  kit::ScopedModalHook hook([&](kit::SHostDialog&) { PostMessageW(main.hwnd(), 11110, 8, 0); });
  EXPECT_EQ(dlg.DoModal(nullptr), 8);
}

TEST_F(Dialogs, ParentIsDisabledWhileTheDialogRuns) {
  kittest::AddXml(u"LAYOUT", u"test_parent", kittest::HostLayout("size='300,200'", "", ""));
  kit::SHostWnd parent(u"LAYOUT:test_parent");
  ASSERT_NE(parent.Create(), nullptr);
  parent.ShowWindow(SW_SHOWNOACTIVATE);
  bool disabledDuring = false;
  HWND owner = nullptr;
  struct Filter : kit::IMsgFilter {
    int seen = 0;
    // Returning FALSE lets the message go on to its window, so the filter counts without changing
    // what the dialog does.
    BOOL PreTranslateMessage(MSG*) override {
      ++seen;
      return FALSE;
    }
  } filter;
  // The parent's state and the owner are noted here because both are gone afterwards: by the time
  // DoModal returns, the parent is enabled again and the dialog window destroyed.
  kit::ScopedModalHook hook([&](kit::SHostDialog& dlg) {
    disabledDuring = !IsWindowEnabled(parent.m_hWnd);
    owner = GetWindow(dlg.m_hWnd, GW_OWNER);
    dlg.GetMsgLoop()->AddMessageFilter(&filter);
    // Gives the filter messages to see. The WM_COMMAND behind it ends the dialog through the
    // ProcessWindowMessage override below.
    PostMessageW(dlg.m_hWnd, WM_NULL, 0, 0);
    PostMessageW(dlg.m_hWnd, WM_COMMAND, 0, 0);
  });
  struct Dlg : kit::SHostDialog {
    using SHostDialog::SHostDialog;
    BOOL ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r, DWORD id) override {
      if (m == WM_COMMAND) {
        EndDialog(1);
        return TRUE;
      }
      return SHostDialog::ProcessWindowMessage(h, m, w, l, r, id);
    }
  } dlg(u"LAYOUT:test_dlg");
  EXPECT_EQ(dlg.DoModal(parent.m_hWnd), 1);
  EXPECT_TRUE(disabledDuring);
  EXPECT_EQ(owner, parent.m_hWnd);
  EXPECT_TRUE(IsWindowEnabled(parent.m_hWnd));
  EXPECT_GT(filter.seen, 0);
  // The filter was added to the dialog's own loop, so the application's loop must not hold a
  // pointer to this local object.
  EXPECT_FALSE(kittest::App().GetMsgLoop()->HasMessageFilter(&filter));
  parent.DestroyWindow();
}

}  // namespace
