/*
 * Tests what surrounds the host window in the kit: menus, caption dragging, drag and drop,
 * timeline callbacks, DPI changes and message loops. Where a user or the system would act, the
 * tests do it themselves, by sending window messages, calling the drop dispatcher directly or
 * answering a menu through a hook. Handlers, filters and drop targets are locals that count their
 * calls, and the counts are checked after pumping. Such objects have to be unregistered before
 * their test ends if what holds them lives on.
 */
#include <ole2.h>

#include "platform/kit/Controls.h"
#include "platform/kit/DropTarget.h"
#include "platform/kit/SDpiHandler.h"
#include "platform/kit/SHostDialog.h"
#include "platform/kit/SMenu.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

TEST(Menu, LoadsFromAResourceAndPostsTheChoiceAsACommand) {
  kittest::AddXml(u"SMENUEX", u"test_menu",
                  "<menu><item id='9' text='通用设置'/><sep/><menu text='更多'><item id='41'>隐藏</item></menu></menu>");
  kit::SMenuEx menu;
  ASSERT_TRUE(menu.LoadMenu(u"SMENUEX:test_menu"));
  // The item, the separator and the submenu count as one each. The item inside the submenu is not
  // counted here, though its text can be found by its id.
  EXPECT_EQ(menu.GetItemCount(), 3);
  EXPECT_EQ(menu.GetItemText(9), u"通用设置");
  EXPECT_EQ(menu.GetItemText(41), u"隐藏");
  EXPECT_TRUE(menu.AppendMenu(MF_STRING, 43, u"退出"));
  EXPECT_EQ(menu.GetItemCount(), 4);
  EXPECT_FALSE(menu.LoadMenu(u"SMENUEX:missing"));

  // The hook answers in place of a user, so no menu waits for input. It is set through a static
  // function and would stay for later tests, so the old one is kept and put back at the end.
  kit::SMenu::TrackHook old = kit::SMenu::SetTrackHookForTesting([](kit::SMenu& m, POINT pt, HWND) -> UINT {
    EXPECT_EQ(pt.x, 10);
    EXPECT_EQ(m.GetItemText(43), u"退出");
    return 43;
  });
  WPARAM got = 0;
  // Starts at 1 so that the 0 expected later must have come from the message.
  LPARAM from = 1;
  testsupport::MessageOnlyWindow owner([&](UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
    if (msg != WM_COMMAND) return false;
    got = wp, from = lp;
    return true;
  });
  kit::SMenuEx again;
  again.LoadMenu(u"SMENUEX:test_menu");
  again.AppendMenu(MF_STRING, 43, u"退出");
  EXPECT_EQ(again.TrackPopupMenu(0, 10, 20, owner.hwnd(), 150), 43u);
  // The choice is posted to the owner, not sent, so it arrives here and not during TrackPopupMenu.
  testsupport::PumpPending();
  EXPECT_EQ(LOWORD(got), 43);
  EXPECT_EQ(HIWORD(got), 0);  // notification code 0: a menu command
  EXPECT_EQ(from, 0);
  // TPM_RETURNCMD only returns the choice.
  got = 0;
  EXPECT_EQ(again.TrackPopupMenu(TPM_RETURNCMD, 10, 20, owner.hwnd()), 43u);
  testsupport::PumpPending();
  EXPECT_EQ(got, 0u);
  kit::SMenu::SetTrackHookForTesting(old);
}

class KitHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kittest::AddXml(u"LAYOUT", u"test_caption",
                    kittest::HostLayout("size='300,200' resizable='1'", "",
                                        "<caption name='cap' pos='0,0,-0,40'><text name='cap_txt'>标题</text></caption>"
                                        "<window name='drop' pos='0,50,-0,-0'><window name='drop_in' size='20,20'/></window>"));
  }
  void SetUp() override {
    ASSERT_NE(host.Create(), nullptr);
    // Puts the window at a known place: the drag test computes its expected position from 100,
    // 100.
    SetWindowPos(host.m_hWnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
  }
  kit::SHostWnd host{u"LAYOUT:test_caption"};
};

TEST_F(KitHost, DraggingTheCaptionMovesTheHostWindow) {
  // Pressed on the caption's text: the press goes up to the caption.
  SendMessageW(host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  SendMessageW(host.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 30));
  SendMessageW(host.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 30));
  RECT wr;
  GetWindowRect(host.m_hWnd, &wr);
  // The mouse went from (20, 10) to (50, 30), by 30 and 20, so the window moves from 100, 100 to
  // 130, 120.
  EXPECT_EQ(wr.left, 130);
  EXPECT_EQ(wr.top, 120);
}

TEST_F(KitHost, DoubleClickOnTheCaptionMaximisesAndRestores) {
  SendMessageW(host.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
  EXPECT_TRUE(IsZoomed(host.m_hWnd));
  // The same point works twice because the caption lies along the top of the window in both
  // states.
  SendMessageW(host.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
  EXPECT_FALSE(IsZoomed(host.m_hWnd));
}

// Counts what the dispatcher hands it.
class CountingDropTarget : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Counts down without deleting anything, since the target lives on the test's stack.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* e) override {
    ++enters;
    *e = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* e) override {
    *e = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    ++leaves;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override {
    ++drops;
    return S_OK;
  }
  // The 1 is the test's own reference. Registering makes it 2, and it must be back at 1 when the
  // registration has gone.
  ULONG refs = 1;
  int enters = 0, leaves = 0, drops = 0;
};

TEST_F(KitHost, DropsGoToTheNearestRegisteredElement) {
  CountingDropTarget target;
  kit::SDropTargetDispatcher* d = host.GetDropTargetDispatcher();
  ASSERT_TRUE(host.RegisterDragDrop(host.FindChildByName(u"drop")->GetSwnd(), &target));
  EXPECT_EQ(target.refs, 2u);
  // The drop element starts at y = 50, so the first point lies inside it; the second is on the
  // caption, where no target is registered.
  POINT in{5, 55}, out{5, 5};
  ClientToScreen(host.m_hWnd, &in);
  ClientToScreen(host.m_hWnd, &out);
  DWORD effect = DROPEFFECT_COPY;
  // Nothing under the pointer takes drops, so the effect must be turned from copy to none.
  d->DragEnter(nullptr, 0, POINTL{out.x, out.y}, &effect);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
  // The dispatcher gets a move, but for the target it is the first contact, so it is told with
  // DragEnter. Moving out again below reaches it as DragLeave in the same way.
  d->DragOver(0, POINTL{in.x, in.y}, &effect);  // over drop_in: its parent takes it
  EXPECT_EQ(target.enters, 1);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  d->DragOver(0, POINTL{out.x, out.y}, &effect);
  EXPECT_EQ(target.leaves, 1);
  d->Drop(nullptr, 0, POINTL{in.x, in.y}, &effect);
  EXPECT_EQ(target.drops, 1);
  // Destroying the element drops its registration and reference.
  host.GetRoot()->DestroyChild(host.FindChildByName(u"drop"));
  EXPECT_EQ(d->Count(), 0u);
  EXPECT_EQ(target.refs, 1u);
}

TEST_F(KitHost, TimelineHandlersTickUntilUnregistered) {
  struct Ticker : kit::ITimelineHandler {
    kit::SHostWnd* host = nullptr;
    int frames = 0;
    void OnNextFrame() override {
      // The handler removes itself while the host is calling it, so the host has to cope with its
      // handlers changing during a frame.
      if (++frames == 2) host->UnregisterTimelineHandler(this);
    }
  } ticker;
  ticker.host = &host;
  EXPECT_TRUE(host.RegisterTimelineHandler(&ticker));
  // Registering the same handler twice is refused; otherwise it would be called twice a frame.
  EXPECT_FALSE(host.RegisterTimelineHandler(&ticker));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return ticker.frames >= 2; }));
  testsupport::PumpPending();
  EXPECT_EQ(ticker.frames, 2);
}

TEST_F(KitHost, DpiChangeRescalesTheLayout) {
  struct DpiHost : kit::SHostWnd, kit::SDpiHandler<DpiHost> {
    using SHostWnd::SHostWnd;
    BOOL ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r, DWORD id) override {
      // The DPI message is tried first and everything else goes on to the host window's own
      // handling.
      if (ProcessDpiMessage(h, m, w, l, r)) return TRUE;
      return SHostWnd::ProcessWindowMessage(h, m, w, l, r, id);
    }
  } dpi(u"LAYOUT:test_caption");
  ASSERT_NE(dpi.Create(), nullptr);
  // The message carries the DPI in wParam and the suggested window rectangle in lParam. 144 is 150
  // percent of the standard 96, so the 300 x 200 window is offered 450 x 300.
  RECT suggested{0, 0, 450, 300};
  SendMessageW(dpi.m_hWnd, kit::kWmDpiChanged, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(dpi.GetScale(), 150);
  RECT wr;
  GetWindowRect(dpi.m_hWnd, &wr);
  EXPECT_EQ(wr.right - wr.left, 450);
}

TEST(AppLoop, RunReturnsTheQuitCodeAndFiltersSeeMessages) {
  kit::SApplication& app = kittest::App();
  struct Filter : kit::IMsgFilter {
    int seen = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
      if (msg->message == WM_APP + 5) {
        ++seen;
        return TRUE;  // eaten: never dispatched
      }
      return FALSE;
    }
  } filter;
  int dispatched = 0;
  testsupport::MessageOnlyWindow w([&](UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_APP + 5) ++dispatched;
    return false;
  });
  app.GetMsgLoop()->AddMessageFilter(&filter);
  PostMessageW(w.hwnd(), WM_APP + 5, 0, 0);
  // Quitting does not overtake the message posted before it: WM_QUIT is handed out once no posted
  // messages are left, so the filter still sees its message.
  PostQuitMessage(17);
  EXPECT_EQ(app.Run(nullptr), 17);
  // The application's loop outlives this test and would otherwise keep a pointer to a local
  // object.
  app.GetMsgLoop()->RemoveMessageFilter(&filter);
  EXPECT_EQ(filter.seen, 1);
  EXPECT_EQ(dispatched, 0);
}

TEST(NestedModal, InnerDialogEndsFirstAndQuitReachesTheOuterLoop) {
  kittest::AddXml(u"LAYOUT", u"test_nested", kittest::HostLayout("size='100,80'", "", ""));
  kit::SHostDialog outer(u"LAYOUT:test_nested"), inner(u"LAYOUT:test_nested");
  INT_PTR innerResult = -1;
  int starts = 0;
  // The hook runs for both dialogs: starting the inner one from the outer one's call enters it
  // again, and the address tells the two apart.
  kit::ScopedModalHook hook([&](kit::SHostDialog& dlg) {
    ++starts;
    if (&dlg == &outer) {
      innerResult = inner.DoModal(outer.m_hWnd);  // runs inside the outer loop
      EXPECT_TRUE(IsWindowEnabled(outer.m_hWnd));
      // A WM_QUIT ends the running loop and is posted again for the one beneath.
      PostQuitMessage(3);
    } else {
      dlg.EndDialog(2);
    }
  });
  // The outer dialog is ended by the quit message and not by EndDialog, so its result is 0.
  EXPECT_EQ(outer.DoModal(nullptr), 0);
  EXPECT_EQ(innerResult, 2);
  EXPECT_EQ(starts, 2);
  MSG msg;
  // Finding WM_QUIT still queued shows that the outer loop posted it again with its code. Taking
  // it out also matters for later tests, whose message loops would end on it at once.
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
