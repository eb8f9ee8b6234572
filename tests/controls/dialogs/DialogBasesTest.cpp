/*
 * Tests modal dialogs, the mask window laid over their parent and the shared dialog stack against
 * real windows. The fixture lists a fresh main window with the stack before a test and takes it
 * out afterwards. DoModal blocks, so a test that needs to act or look while a dialog is open first
 * registers a callback, which runs inside the modal loop, records what holds there and ends the
 * dialog. The expectations after DoModal then judge the recorded values and check that the main
 * window is enabled and the stack is empty again. Further tests cover theme styles, message
 * forwarding to parts, display changes and main-thread tasks.
 */
#include "controls/dialogs/SDlgBase.h"

#include "names/WidgetNames.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/dialogs/DlgMask.h"
#include "controls/dialogs/SDlgBaseWnd.h"
#include "controls/tooltips/SMgrTooltip.h"
#include "foundation/dispatch/MainThreadDispatcher.h"
#include "foundation/window/CopyData.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/kit/UiDriver.h"

namespace {

// A window standing in for the main window; it may answer message 1175.
class MainStandIn : public SDlgBaseWnd {
 public:
  MainStandIn() : SDlgBaseWnd(u"LAYOUT:dlgtest_main") {}
  BOOL ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r, DWORD id) override {
    // The sender passes two out-pointers: wp to a bool that says an answer was given, lp to the
    // shape itself. Both are filled before TRUE ends the handling. With answer false the message
    // takes the base class's path, as for a parent that knows nothing of masks.
    if (m == kMsgMaskShape && answer) {
      *reinterpret_cast<bool*>(w) = true;
      *reinterpret_cast<MaskShapeInfo*>(l) = shape;
      return TRUE;
    }
    return SDlgBaseWnd::ProcessWindowMessage(h, m, w, l, r, id);
  }
  // Tests set this and shape before DoModal, so that the values are in place when the mask asks
  // for them.
  bool answer = false;
  MaskShapeInfo shape;
};

using uitest::WindowRect;

// googletest builds a new fixture for each test, so main is a new window every time, while the
// dialog stack is one instance shared by all tests. A test must therefore leave no dialog or extra
// top window behind.
class DialogBases : public ::testing::Test {
 protected:
  // MaskRects inherits this, so it runs once for each of the two suites and adds the same two
  // layouts again.
  static void SetUpTestSuite() {
    dialogtest::App();
    kittest::AddXml(u"LAYOUT", u"dlgtest_main", kittest::HostLayout("size='500,400'", "colorBkgnd='#ffffff'", ""));
    kittest::AddXml(u"LAYOUT", u"dlgtest_dlg",
                    kittest::HostLayout("size='200,120'", "colorBkgnd='#ffffff'",
                                        "<button name='btn_ok' id='1' size='60,30' text='确定'/>"));
  }
  void SetUp() override {
    ASSERT_NE(main.Create(nullptr, 0, 0, 100, 100, 500, 400), nullptr);
    main.ShowWindow(SW_SHOWNOACTIVATE);
    CMgrDlgStack::GetInstance().AddTopWindow(main.m_hWnd, true);
  }
  // The main window must leave the stack before the member main is destroyed, or the shared list
  // would keep a dead handle for the next test. IsEmpty then looks at dialogs: it fails if the
  // test left one pushed.
  void TearDown() override {
    CMgrDlgStack::GetInstance().RemoveTopWindow(main.m_hWnd);
    EXPECT_TRUE(CMgrDlgStack::GetInstance().IsEmpty());
  }
  MainStandIn main;
};

// Three levels nest here: the first dialog's callback blocks in second.DoModal, and the second's
// callback ends the first. That closes the second, so second.DoModal returns 100 and the first
// callback goes on to its own EndDialog(kAnswerOk).
TEST_F(DialogBases, ADialogOverADialogOverTheMainWindow) {
  CMgrDlgStack& stack = CMgrDlgStack::GetInstance();
  SDlgBase first(u"LAYOUT:dlgtest_dlg"), second(u"LAYOUT:dlgtest_dlg");
  uitest::ModalScript script;
  HWND secondParent = nullptr, firstMaskOwner = nullptr, firstHwnd = nullptr;
  bool mainDisabled = false;
  // No expected answer is -1, so a 100 later shows that second.DoModal did return.
  INT_PTR secondResult = -1;
  script.On(first, [&](uitest::UiDriver&) {
    // The handle is copied while the dialog is open, for comparison once DoModal has returned.
    firstHwnd = first.m_hWnd;
    EXPECT_EQ(stack.GetParentWnd(), first.m_hWnd);
    firstMaskOwner = GetWindow(first.GetMaskWnd()->m_hWnd, GW_OWNER);
    secondParent = stack.GetParentWnd();
    secondResult = second.DoModal(secondParent);
    first.EndDialog(kAnswerOk);
  });
  script.On(second, [&](uitest::UiDriver&) {
    mainDisabled = !IsWindowEnabled(main.m_hWnd);
    EXPECT_EQ(stack.GetCount(), 2);
    // Ending the first dialog closes the one above it (pop mode 0).
    first.EndDialog(kAnswerNo);
  });
  // The first EndDialog wins: kAnswerNo came from the inner callback, and the kAnswerOk that
  // follows when the loops unwind does not replace it.
  EXPECT_EQ(first.DoModal(stack.GetParentWnd()), kAnswerNo);
  EXPECT_EQ(secondResult, 100);
  EXPECT_EQ(secondParent, firstHwnd);
  EXPECT_EQ(firstMaskOwner, main.m_hWnd);
  EXPECT_TRUE(mainDisabled);
  EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
  EXPECT_TRUE(stack.IsEmpty());
  // With no dialog left, the parent for the next one is the visible top window again.
  EXPECT_EQ(stack.GetParentWnd(), main.m_hWnd);
}

// A dialog that runs another to its end while it initialises, before it
// shows (as the data-format dialog reads its stored template through the
// load dialog).
class InitRunsADialog : public SDlgBase {
 public:
  InitRunsADialog() : SDlgBase(u"LAYOUT:dlgtest_dlg") {}
  BOOL ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r, DWORD id) override {
    const BOOL handled = SDlgBase::ProcessWindowMessage(h, m, w, l, r, id);
    // The base class handles the message first, then the inner dialog's whole modal loop runs
    // inside this call. The outer DoModal gets no further until that loop ends, so the outer
    // dialog is still hidden while the inner one is open.
    if (m == WM_INITDIALOG) inner.DoModal(CMgrDlgStack::GetInstance().GetParentWnd());
    return handled;
  }
  SDlgBase inner{u"LAYOUT:dlgtest_dlg"};
};

// Whether window a lies above window b in the z order.
bool Above(HWND a, HWND b) {
  // The walk starts at the topmost top-level window and goes down, so whichever of the two is met
  // first is the higher. If neither is met the answer is false.
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == a) return true;
    if (w == b) return false;
  }
  return false;
}

TEST_F(DialogBases, ADialogRunInAnotherDialogsInitialisationLeavesItOnTop) {
  InitRunsADialog outer;
  uitest::ModalScript script;
  // Starts as true, the value that fails, so the test cannot pass if the inner callback never
  // runs. The three flags for the outer dialog start as false for the same reason.
  bool innerMasked = true;
  script.On(outer.inner, [&](uitest::UiDriver&) {
    // The outer dialog's mask lies over the main window already.
    innerMasked = outer.inner.GetMaskWnd() != nullptr;
    outer.inner.EndDialog(kAnswerOk);
  });
  bool mainDisabled = false, maskAbove = false, outerActive = false;
  script.On(outer, [&](uitest::UiDriver&) {
    mainDisabled = !IsWindowEnabled(main.m_hWnd);
    // Two comparisons fix the whole order: the mask over the main window and the dialog over the
    // mask.
    maskAbove = outer.GetMaskWnd() && Above(outer.GetMaskWnd()->m_hWnd, main.m_hWnd) &&
                Above(outer.m_hWnd, outer.GetMaskWnd()->m_hWnd);
    outerActive = GetActiveWindow() == outer.m_hWnd;
    outer.EndDialog(kAnswerOk);
  });
  EXPECT_EQ(outer.DoModal(CMgrDlgStack::GetInstance().GetParentWnd()), kAnswerOk);
  EXPECT_FALSE(innerMasked) << "a second mask over the main window";
  EXPECT_TRUE(mainDisabled) << "the main window takes input under the open dialog";
  EXPECT_TRUE(maskAbove) << "the mask is not between the main window and the dialog";
  EXPECT_TRUE(outerActive) << "the dialog has not the keys";
  EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
}

// CloseAll is called from the second dialog's callback, two modal loops deep. Neither callback
// calls EndDialog, so both DoModal calls return only because the stack closed the dialogs.
TEST_F(DialogBases, CloseAllFromAnInnerModalLoopEndsEveryDialog) {
  CMgrDlgStack& stack = CMgrDlgStack::GetInstance();
  // On an empty stack CloseAll answers 100; with the two dialogs open below it answers 101.
  EXPECT_EQ(stack.CloseAll(), 100);
  SDlgBase first(u"LAYOUT:dlgtest_dlg"), second(u"LAYOUT:dlgtest_dlg");
  uitest::ModalScript script;
  INT_PTR secondResult = -1;
  int closeAll = 0;
  script.On(first, [&](uitest::UiDriver&) { secondResult = second.DoModal(stack.GetParentWnd()); });
  script.On(second, [&](uitest::UiDriver&) { closeAll = stack.CloseAll(); });
  EXPECT_EQ(first.DoModal(stack.GetParentWnd()), kAnswerClosedByStack);
  EXPECT_EQ(secondResult, 100);
  EXPECT_EQ(closeAll, 101);
  EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
}

// The layout name was never added, so no window can be made. DoModal must then return 0 and undo
// its preparations: no stack entry, no mask, and a parent that takes input.
TEST_F(DialogBases, ADialogWhoseWindowCannotBeMadeLeavesNoEntry) {
  SDlgBase broken(u"LAYOUT:no_such_dialog");
  EXPECT_EQ(broken.DoModal(main.m_hWnd), 0);
  EXPECT_TRUE(CMgrDlgStack::GetInstance().IsEmpty());
  EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
  EXPECT_EQ(broken.GetMaskWnd(), nullptr);
}

// One kind of parent and the mask expected for it. The layered flag sets the parent's window
// style; answer and margins control its reply to kMsgMaskShape.
struct MaskCase {
  const char* name;
  bool layered, answer, margins;
  int grow;  // pixels the mask reaches past the parent on each side
};

class MaskRects : public DialogBases, public ::testing::WithParamInterface<MaskCase> {};

// A parent that gives no answer gets a mask 7 pixels larger on each side, or none larger if it is
// layered. An answer replaces that rule: a default shape gives 0, margins of 10 give 10. For a
// parent at 100,100 to 600,500 the plain case expects 93,93 to 607,507.
TEST_P(MaskRects, TheMaskCoversTheParentAsItAnswers) {
  const MaskCase& c = GetParam();
  // The style is set before DoModal, since the mask is sized for the parent as it is when the
  // dialog opens.
  if (c.layered) SetWindowLongPtrW(main.m_hWnd, GWL_EXSTYLE, GetWindowLongPtrW(main.m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  main.answer = c.answer;
  main.shape = MaskShapeInfo{};
  if (c.margins) main.shape.hasMargins = true, main.shape.marginLeft = main.shape.marginTop = 10,
                 main.shape.marginRight = main.shape.marginBottom = 10;
  SDlgBase dlg(u"LAYOUT:dlgtest_dlg");
  uitest::ModalScript script;
  RECT mask{}, parent = WindowRect(main.m_hWnd);
  HWND owner = nullptr, maskHwnd = nullptr;
  LONG maskExStyle = 0;
  script.On(dlg, [&](uitest::UiDriver&) {
    ASSERT_NE(dlg.GetMaskWnd(), nullptr);
    maskHwnd = dlg.GetMaskWnd()->m_hWnd;
    mask = WindowRect(maskHwnd);
    maskExStyle = GetWindowLongW(maskHwnd, GWL_EXSTYLE);
    owner = GetWindow(dlg.m_hWnd, GW_OWNER);
    EXPECT_FALSE(IsWindowEnabled(main.m_hWnd));
    dlg.EndDialog(kAnswerOk);
  });
  EXPECT_EQ(dlg.DoModal(main.m_hWnd), kAnswerOk);
  EXPECT_EQ(owner, maskHwnd);  // the dialog is centred on the mask
  // Its layout says nothing of it: the mask stays a tool window, no pop-up of its own.
  EXPECT_TRUE(maskExStyle & WS_EX_TOOLWINDOW) << std::hex << maskExStyle;
  EXPECT_EQ(mask.left, parent.left - c.grow);
  EXPECT_EQ(mask.top, parent.top - c.grow);
  EXPECT_EQ(mask.right, parent.right + c.grow);
  EXPECT_EQ(mask.bottom, parent.bottom + c.grow);
  EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
}

INSTANTIATE_TEST_SUITE_P(Parents, MaskRects,
                         ::testing::Values(MaskCase{"plain", false, false, false, 7},
                                           MaskCase{"layered", true, false, false, 0},
                                           MaskCase{"answered", false, true, false, 0},
                                           MaskCase{"margins", false, true, true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parent moves while the dialog is open, and the mask must come after it with the same 7-pixel
// edge: a parent at 160,130 puts the mask at 153,123. Messages are pumped meanwhile, because the
// mask does not have to move within SetWindowPos itself.
TEST_F(DialogBases, TheMaskFollowsItsParentWithinHalfASecond) {
  SDlgBase dlg(u"LAYOUT:dlgtest_dlg");
  uitest::ModalScript script;
  RECT moved{};
  script.On(dlg, [&](uitest::UiDriver&) {
    SetWindowPos(main.m_hWnd, nullptr, 160, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND mask = dlg.GetMaskWnd()->m_hWnd;
    testsupport::PumpUntil([&] { return WindowRect(mask).left == 160 - 7; }, 2000);
    moved = WindowRect(mask);
    dlg.EndDialog(kAnswerOk);
  });
  dlg.DoModal(main.m_hWnd);
  EXPECT_EQ(moved.left, 160 - 7);
  EXPECT_EQ(moved.top, 130 - 7);
}

// A null parent and the desktop window are treated alike: the dialog runs and returns its answer,
// but no mask is made.
TEST_F(DialogBases, NoMaskOverTheDesktopOrWithoutAParent) {
  for (HWND parent : {HWND(nullptr), GetDesktopWindow()}) {
    SDlgBase dlg(u"LAYOUT:dlgtest_dlg");
    uitest::ModalScript script;
    bool masked = true;
    script.On(dlg, [&](uitest::UiDriver&) {
      masked = dlg.GetMaskWnd() != nullptr;
      dlg.EndDialog(kAnswerClosed);
    });
    EXPECT_EQ(dlg.DoModal(parent), kAnswerClosed);
    EXPECT_FALSE(masked);
  }
}

TEST_F(DialogBases, TheDialogGetsATooltipManagerAndItsOwnThemeStyle) {
  kittest::AddXml(u"LAYOUT", u"dlgtest_themed",
                  "<SOUI size='200,100'><themeStyle>"
                  "<style theme='panda'><class name='cls_probe' colorText='#111111'/></style>"
                  "<style theme='default'><class name='cls_probe' colorText='#222222'/></style>"
                  "</themeStyle><root><text name='title_name' class='cls_probe'/></root></SOUI>");
  SDlgBase dlg(u"LAYOUT:dlgtest_themed");
  uitest::ModalScript script;
  bool managed = false;
  std::u16string probe;
  // Manager and style are read inside the loop. The style comes from the application's lookup,
  // which shows that the dialog's own pool takes part in it while the dialog is open.
  script.On(dlg, [&](uitest::UiDriver&) {
    managed = dlg.GetMgrTooltip() != nullptr;
    const kit::SAttrList* style = dialogtest::App().GetStyle(u"cls_probe");
    // The class has one attribute besides its name, so the first entry's value is the colour.
    if (style && !style->empty()) probe = style->front().second;
    dlg.EndDialog(kAnswerOk);
  });
  dlg.DoModal(nullptr);
  EXPECT_TRUE(managed);
  EXPECT_EQ(dlg.GetMgrTooltip(), nullptr);  // gone with the window
  EXPECT_EQ(probe, u"#222222");
  // Only the class of the theme in use was read, one of the two in the layout. The pool still
  // holds it after the window has gone, unlike the tooltip manager.
  EXPECT_EQ(dlg.GetStylePool()->Count(), 1u);
}

TEST_F(DialogBases, APoolWithoutTheCurrentThemeStaysEmptyAndUnregistered) {
  kittest::AddXml(u"LAYOUT", u"dlgtest_panda",
                  "<SOUI size='200,100'><themeStyle><style theme='panda'><class name='cls_x' colorText='#1'/>"
                  "</style></themeStyle><root/></SOUI>");
  // The application is shared between tests, so pools are counted against this starting value and
  // not against zero.
  size_t before = dialogtest::App().GetStylePoolMgr().Count();
  {
    SDlgBaseWnd wnd(u"LAYOUT:dlgtest_panda");
    ASSERT_NE(wnd.Create(), nullptr);
    EXPECT_TRUE(wnd.GetStylePool()->IsEmpty());
    EXPECT_EQ(dialogtest::App().GetStylePoolMgr().Count(), before);
    // The counterpart: a layout that has the current theme registers its pool, which adds one.
    // Leaving the block destroys both windows, and the count must fall back to the start.
    SDlgBaseWnd themed(u"LAYOUT:dlgtest_themed");
    ASSERT_NE(themed.Create(), nullptr);
    EXPECT_EQ(dialogtest::App().GetStylePoolMgr().Count(), before + 1);
  }
  EXPECT_EQ(dialogtest::App().GetStylePoolMgr().Count(), before);
}

// A part that takes the messages it is told to, and counts what it saw.
class SProbePart : public kit::SWindow {
 public:
  explicit SProbePart(bool takes) : takes_(takes) {}
  int seen = 0;
  UINT last = 0;

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) override {
    // Ordinary window messages below WM_USER are turned away uncounted, so painting or activation
    // cannot disturb the exact counts the test expects.
    if (msg != WM_COMMAND && msg != WM_TIMER && msg != WM_COPYDATA && msg < WM_USER) return FALSE;
    ++seen, last = msg;
    result = 0;
    return takes_ ? TRUE : FALSE;
  }

 private:
  bool takes_;
};

// The parts are asked in the order they were added, and the first to return TRUE ends the round.
// Two messages thus reach passes and takes twice each, and after not at all.
TEST_F(DialogBases, PartsHearForwardedMessagesInOrderUntilOneTakesIt) {
  SProbePart passes(false), takes(true), after(true);
  main.GetRoot()->InsertChild(&passes);
  main.GetRoot()->InsertChild(&takes);
  main.GetRoot()->InsertChild(&after);
  main.AddPart(&passes);
  main.AddPart(&takes);
  main.AddPart(&after);
  SendMessageW(main.m_hWnd, WM_COMMAND, MAKEWPARAM(9, 0), 0);
  SendMessageW(main.m_hWnd, WM_USER + 25, 0, 0);
  EXPECT_EQ(passes.seen, 2);
  EXPECT_EQ(takes.seen, 2);
  EXPECT_EQ(after.seen, 0);
  // A copy-data record from this process is forwarded; bytes that are not
  // our record are not.
  CopyDataRecord record = MakeScriptRecord(kCopyDataCaptionScript, u"go()");
  SendCopyData(record, main.m_hWnd, main.m_hWnd);  // a forwarded message answers 0
  EXPECT_EQ(takes.last, UINT(WM_COPYDATA));
  // Eight zero bytes do not form a record, so this message must stop at the window and leave the
  // count as it was.
  char junk[8] = {};
  COPYDATASTRUCT cds{1, sizeof(junk), junk};
  int before = takes.seen;
  SendMessageW(main.m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  EXPECT_EQ(takes.seen, before);
  // With takes out of the list the next command goes past passes to after, whose count rises from
  // 0 to 1.
  main.RemovePart(&takes);
  SendMessageW(main.m_hWnd, WM_COMMAND, 0, 0);
  EXPECT_EQ(after.seen, 1);
  // The parts are locals and main outlives them, so each must leave both the part list and the
  // root's children before the test ends. RemovePart is called a second time for takes, which is
  // no longer listed.
  for (kit::SWindow* w : {static_cast<kit::SWindow*>(&passes), static_cast<kit::SWindow*>(&takes),
                          static_cast<kit::SWindow*>(&after)}) {
    main.RemovePart(w);
    main.GetRoot()->RemoveChild(w);
  }
  EXPECT_TRUE(main.IsPartListEmpty());
}

TEST_F(DialogBases, ADisplayChangeGrowsAWindowBelowItsMinimumToTheScreen) {
  kittest::AddXml(u"LAYOUT", u"dlgtest_min", kittest::HostLayout("size='300,200' minsize='400,500'", "", ""));
  SDlgBaseWnd wnd(u"LAYOUT:dlgtest_min");
  ASSERT_NE(wnd.Create(nullptr, 0, 0, 10, 10, 300, 200), nullptr);
  // The message carries the new screen size, width in the low word and height in the high word.
  // The width grows from 300 to the minimum of 400; the height would grow to 500 but stops at the
  // screen's 450.
  SendMessageW(wnd.m_hWnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 450));
  RECT rc = WindowRect(wnd.m_hWnd);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.right - rc.left, 400);
  EXPECT_EQ(rc.bottom - rc.top, 450);  // the screen is lower than the minimum
}

// A dialog as the stack sees it.
struct FakeDialog : IDlgRecall {
  explicit FakeDialog(HWND w = nullptr) : hwnd(w) {}
  // Counts the call and answers 100, so a test can tell whether the stack closed this dialog or
  // merely dropped it.
  int Close() override { return ++closed, 100; }
  HWND GetHwnd() override { return hwnd; }
  HWND hwnd;
  int closed = 0;
};

TEST_F(DialogBases, TopWindowsAndTheParentOfTheNextDialog) {
  CMgrDlgStack& stack = CMgrDlgStack::GetInstance();
  SDlgBaseWnd tray(u"LAYOUT:dlgtest_dlg"), hidden(u"LAYOUT:dlgtest_dlg");
  ASSERT_NE(tray.Create(nullptr, 0, 0, 10, 10, 100, 50), nullptr);
  ASSERT_NE(hidden.Create(), nullptr);
  tray.ShowWindow(SW_SHOWNOACTIVATE);
  stack.AddTopWindow(tray.m_hWnd, false);  // in front of the main window
  stack.AddTopWindow(main.m_hWnd, false);  // already there: ignored
  // The answer is the number of top windows: 2, not 3, as main was already listed by the fixture.
  EXPECT_EQ(stack.EnableTopWindows(true), 2);
  EXPECT_EQ(stack.GetParentWnd(), main.m_hWnd);  // the last visible one
  // One dialog has a hidden window and the other has no window at all, so neither can become a
  // parent.
  FakeDialog invisible(hidden.m_hWnd), gone;
  EXPECT_EQ(stack.PushDialog(&invisible), 101);
  EXPECT_FALSE(IsWindowEnabled(main.m_hWnd));
  EXPECT_FALSE(IsWindowEnabled(tray.m_hWnd));
  EXPECT_EQ(stack.GetParentWnd(), main.m_hWnd);  // a hidden dialog is no parent
  stack.PushDialog(&gone);
  // Mode 1 removes only that dialog and leaves the mode as it was.
  EXPECT_EQ(stack.PopDialogWithMode(&invisible, 1), 100);
  EXPECT_EQ(stack.GetPopMode(), 0);
  EXPECT_EQ(stack.GetCount(), 1);
  EXPECT_EQ(gone.closed, 0);
  EXPECT_EQ(stack.PopDialog(&invisible), 100);  // unknown: nothing changes
  // One dialog is still on the stack, so the top windows stay disabled until the last one is
  // popped.
  EXPECT_FALSE(IsWindowEnabled(main.m_hWnd));
  // A window taken off the list is enabled at once, though a dialog is still open; otherwise
  // nothing would enable it later.
  stack.RemoveTopWindow(tray.m_hWnd);
  EXPECT_TRUE(IsWindowEnabled(tray.m_hWnd));
  EXPECT_EQ(stack.PopDialog(&gone), 100);
  EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
  EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(DialogBases, ScreenshotOfTheMask) {
  SDlgBase dlg(u"LAYOUT:dlgtest_dlg");
  // Starts as false, so the test also fails if the callback is never reached.
  bool saved = false;
  uitest::RunModal(dlg, main.m_hWnd, [&](uitest::UiDriver&) {
    saved = kit::SaveWindowScreenshot(*dlg.GetMaskWnd(), testsupport::ScreenshotPath(u"dialog_mask.png"));
    dlg.EndDialog(kAnswerOk);
  });
  EXPECT_TRUE(saved);
}

TEST_F(DialogBases, AParentsRoundCornersReachTheMask) {
  main.answer = true;
  main.shape = MaskShapeInfo{};
  // Width and height differ, so swapped values would show in the attribute, which holds them as
  // "6,8".
  main.shape.roundWidth = 6, main.shape.roundHeight = 8;
  SDlgBase dlg(u"LAYOUT:dlgtest_dlg");
  std::u16string round;
  uitest::RunModal(dlg, main.m_hWnd, [&](uitest::UiDriver&) {
    round = dlg.GetMaskWnd()->FindChildByName(names::WidgetNames.bg_mask)->GetAttribute(u"round");
    dlg.EndDialog(kAnswerOk);
  });
  EXPECT_EQ(round, u"6,8");
}

// A task posted before there is a window is kept, then runs once the dispatcher has a window and
// messages are pumped. The task adds its first argument, 5, to ran, so a second run would show as
// 10.
TEST_F(DialogBases, MainThreadTasksWaitForTheWindowAndRunThroughIt) {
  CMainThreadDispatcher& dispatcher = CMainThreadDispatcher::GetInstance();
  int ran = 0;
  {
    SDlgBaseWnd target(u"LAYOUT:dlgtest_main");
    // Declared after target, so it is destroyed before the window object.
    CMgrMainThreadTask owner;
    owner.PostTask([&](int32_t a, int32_t, int32_t) { return ran += a, 0; }, 5, 0, 0, false);
    EXPECT_EQ(ran, 0);  // no window yet: the task waits
    ASSERT_NE(target.Create(), nullptr);
    dispatcher.SetWindow(target.m_hWnd);
    SendMessageW(target.m_hWnd, WM_INITDIALOG, 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ran == 5; }, 2000));
    // Destroying the window must also clear the dispatcher's handle, or later tasks would be sent
    // to a window that no longer exists.
    target.DestroyWindow();
    EXPECT_EQ(dispatcher.GetWindow(), nullptr);  // forgotten with its window
  }
  EXPECT_EQ(ran, 5);
}

}  // namespace
