/*
 * Checks how several handlers hooked onto one window share its messages, and what is left once
 * hooks or the window go away. Target supplies a window whose own procedure answers kProbe with
 * 42, so the result of SendMessageW tells who decided. Handlers run in the order they were hooked:
 * 0 ends the chain, 1 passes the message on, and another value answers it if no later handler
 * decides otherwise. CjHookWndProcEx adds a second handler that runs afterwards.
 */
#include "controls/helpers/CjHookWndProc.h"

#include <string>
#include <vector>

#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

constexpr UINT kProbe = WM_USER + 7;

// A window whose own procedure answers kProbe with 42 and counts it.
class Target {
 public:
  // The window's procedure captures this, so a Target must stay where it was built. ownCalls is
  // declared before window_ and therefore outlives it, which keeps the counter valid while the
  // window is being destroyed.
  Target()
      : window_([this](UINT msg, WPARAM, LPARAM, LRESULT& r) {
          if (msg != kProbe) return false;
          ++ownCalls;
          r = 42;
          return true;
        }) {}
  HWND hwnd() const { return window_.hwnd(); }
  int ownCalls = 0;

 private:
  testsupport::MessageOnlyWindow window_;
};

struct ChainCase {
  const char* label;
  LRESULT first, second;
  LRESULT result;
  bool secondRuns, ownRuns;
};

// GoogleTest finds this by argument lookup and prints the label instead of the raw bytes of a
// case.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.label; }

class HookChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(HookChain, HandlersRunInOrderAndDecide) {
  Target t;
  std::vector<std::string> calls;
  CjHookWndProc a, b;
  ASSERT_EQ(a.Hook(t.hwnd(), [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m != kProbe) return 1;
    calls.push_back("a");
    return GetParam().first;
  }), 0);
  ASSERT_EQ(b.Hook(t.hwnd(), [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m != kProbe) return 1;
    calls.push_back("b");
    return GetParam().second;
  }), 0);
  EXPECT_EQ(SendMessageW(t.hwnd(), kProbe, 0, 0), GetParam().result);
  EXPECT_EQ(calls.size(), GetParam().secondRuns ? 2u : 1u);
  EXPECT_EQ(t.ownCalls, GetParam().ownRuns ? 1 : 0);
}

// In the last case the first handler answers 7, yet the second still runs and its 1 replaces that
// answer. The message then reaches the window, which returns 42.
INSTANTIATE_TEST_SUITE_P(Results, HookChain,
                         ::testing::Values(ChainCase{"both pass", 1, 1, 42, true, true},
                                           ChainCase{"first stops", 0, 1, 0, false, false},
                                           ChainCase{"last answers", 1, 5, 5, true, false},
                                           ChainCase{"a later handler decides", 7, 1, 42, true, true}));

TEST(Hook, RefusesNonWindowsAndASecondWindow) {
  Target t, u;
  CjHookWndProc a;
  auto pass = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; };
  EXPECT_EQ(a.Hook(reinterpret_cast<HWND>(0x1234), pass), -1);
  EXPECT_EQ(a.Hook(t.hwnd(), pass), 0);
  // A hook object serves one window at a time; the refused call must leave the first window
  // hooked.
  EXPECT_EQ(a.Hook(u.hwnd(), pass), -1);
  EXPECT_EQ(a.GetHookedWindow(), t.hwnd());
}

TEST(Hook, UnhookingTheLastRestoresThePreviousProcedure) {
  Target t;
  LONG_PTR original = GetWindowLongPtrW(t.hwnd(), GWLP_WNDPROC);
  {
    CjHookWndProc a, b;
    a.Hook(t.hwnd(), [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
    b.Hook(t.hwnd(), [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
    EXPECT_NE(GetWindowLongPtrW(t.hwnd(), GWLP_WNDPROC), original);
    // b still needs the replaced procedure, so it stays until b's destructor removes the last hook
    // at the end of the block.
    a.Unhook();
    EXPECT_NE(GetWindowLongPtrW(t.hwnd(), GWLP_WNDPROC), original);
    EXPECT_EQ(SendMessageW(t.hwnd(), kProbe, 0, 0), 42);
  }
  EXPECT_EQ(GetWindowLongPtrW(t.hwnd(), GWLP_WNDPROC), original);
  EXPECT_EQ(SendMessageW(t.hwnd(), kProbe, 0, 0), 42);
}

TEST(Hook, VirtualHandlerOfTheWindowConstructor) {
  struct Answer : CjHookWndProc {
    using CjHookWndProc::CjHookWndProc;
    LRESULT OnHookWndProc(HWND, UINT m, WPARAM, LPARAM) override { return m == kProbe ? 9 : 1; }
  };
  Target t;
  Answer hook(t.hwnd());
  EXPECT_EQ(SendMessageW(t.hwnd(), kProbe, 0, 0), 9);
}

TEST(Hook, DestroyingTheWindowEndsItsHooks) {
  CjHookWndProc a;
  CjHookWndProcEx ex;
  int seenAfterDestroy = 0;
  {
    Target t;
    a.Hook(t.hwnd(), [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
    // A null first handler is accepted. The second one must still see WM_NCDESTROY, the last
    // message a window gets, exactly once.
    ex.Hook(t.hwnd(), nullptr, [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m == WM_NCDESTROY) ++seenAfterDestroy;
      return 1;
    });
  }
  EXPECT_EQ(seenAfterDestroy, 1);
  EXPECT_EQ(a.GetHookedWindow(), nullptr);
  EXPECT_EQ(ex.GetHookedWindow(), nullptr);
  // Handles are reused by the system; the old hooks must not come back.
  Target again;
  EXPECT_EQ(SendMessageW(again.hwnd(), kProbe, 0, 0), 42);
  EXPECT_EQ(a.Hook(again.hwnd(), [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 3; }), 0);
}

TEST(HookEx, AfterHandlersSeeEveryMessageAndCannotChangeTheResult) {
  Target t;
  int after = 0;
  CjHookWndProcEx ex;
  ASSERT_EQ(ex.Hook(
                t.hwnd(), [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == kProbe ? 0 : 1; },
                [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                  if (m == kProbe) ++after;
                  // The 77 is dropped: the sender gets the 0 of the first handler, which also
                  // keeps the window's own procedure from running.
                  return 77;
                }),
            0);
  EXPECT_EQ(SendMessageW(t.hwnd(), kProbe, 0, 0), 0);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(t.ownCalls, 0);
  ex.Unhook();
  EXPECT_EQ(SendMessageW(t.hwnd(), kProbe, 0, 0), 42);
}

}  // namespace
