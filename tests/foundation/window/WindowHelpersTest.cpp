/*
 * Runs the window helpers on real windows and checks the outcome through Win32 calls or the
 * returned text. Each test holds its windows as TopWindow locals, so they are destroyed in reverse
 * order of creation when the test ends. The tests share no variables, but the z-order and the
 * foreground window belong to the whole desktop, so other programs can affect the results.
 */
#include "foundation/window/WindowHelpers.h"

#include "tests/foundation/window/WindowTestUtil.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using windowtest::TopWindow;

TEST(WindowHelpersTest, FindsWindowsByClassAndTitle) {
  TopWindow window(u"ZavroFindMe", u"查找 窗口");
  EXPECT_EQ(FindWindowByNames(u"ZavroFindMe", u""), window.hwnd());
  EXPECT_EQ(FindWindowByNames(u"", u"查找 窗口"), window.hwnd());
  EXPECT_EQ(FindWindowByNames(u"ZavroFindMe", u"查找 窗口"), window.hwnd());
  // The class exists but the title differs: when both are given, both must match.
  EXPECT_EQ(FindWindowByNames(u"ZavroFindMe", u"other"), nullptr);
  EXPECT_NE(FindWindowPolling(u"", u"", 0), nullptr);  // any top-level window
  EXPECT_EQ(FindWindowPolling(u"ZavroNoSuchClass", u"", 250), nullptr);
  EXPECT_TRUE(FindAndActivateWindow(u"ZavroFindMe", u"", 0));
  EXPECT_FALSE(FindAndActivateWindow(u"ZavroNoSuchClass", u"", 0));
}

TEST(WindowHelpersTest, RaisesAMinimisedWindow) {
  TopWindow window(u"ZavroRaiseMe", u"raise");
  ShowWindow(window.hwnd(), SW_SHOWMINIMIZED);
  // Stops the test here if the window is not minimised, since the check after raising it would
  // then prove nothing.
  ASSERT_TRUE(IsIconic(window.hwnd()));
  BringWindowToFront(window.hwnd(), HWND_TOP);
  EXPECT_FALSE(IsIconic(window.hwnd()));
  EXPECT_TRUE(IsWindowVisible(window.hwnd()));
  EXPECT_TRUE(ActivateAndWait(window.hwnd(), HWND_TOP, 2000));

  HideWindowMinimized(window.hwnd());
  EXPECT_TRUE(IsIconic(window.hwnd()));
  EXPECT_FALSE(IsWindowVisible(window.hwnd()));
  const std::atomic<bool> cancel{true};
  TopWindow other(u"ZavroRaiseOther", u"other");
  ShowWindow(other.hwnd(), SW_SHOW);
  EXPECT_FALSE(ActivateAndWait(nullptr, HWND_TOP, 100, &cancel));
  EXPECT_FALSE(ForceForegroundWindow(nullptr));
}

// True when above comes before below in the z-order of top-level windows.
bool IsAbove(HWND above, HWND below) {
  // The walk goes down from the window just under above and ends at null, so a window does not
  // count as above itself.
  for (HWND w = GetWindow(above, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == below) return true;
  }
  return false;
}

TEST(WindowHelpersTest, BringsToTheTopByDefault) {
  TopWindow first(u"ZavroFrontFirst", u"first");
  TopWindow second(u"ZavroFrontSecond", u"second");
  ShowWindow(first.hwnd(), SW_SHOW);
  ShowWindow(second.hwnd(), SW_SHOW);
  BringWindowToFront(second.hwnd());
  EXPECT_TRUE(IsAbove(second.hwnd(), first.hwnd()));
  // Raising them in the opposite order shows that the result does not come from the order of
  // creation.
  BringWindowToFront(first.hwnd());
  EXPECT_TRUE(IsAbove(first.hwnd(), second.hwnd()));
  EXPECT_EQ(GetForegroundWindow(), first.hwnd());
}

TEST(WindowHelpersTest, CentresOnTheReferenceWindow) {
  TopWindow reference(u"ZavroCentreRef", u"ref");
  TopWindow window(u"ZavroCentreMe", u"me");
  SetWindowPos(reference.hwnd(), nullptr, 100, 50, 601, 401, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(window.hwnd(), nullptr, 0, 0, 201, 101, SWP_NOZORDER | SWP_NOACTIVATE);
  for (bool asynchronous : {false, true}) {
    // Back to the origin, so the second pass cannot succeed on the position the first one left.
    SetWindowPos(window.hwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindowOn(reference.hwnd(), window.hwnd(), asynchronous);
    testsupport::PumpPending();
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window.hwnd(), &rect));
    // Odd sizes are halved downwards: 601 gives 300 and 201 gives 100, so left is 300; likewise
    // top is 50 + 200 - 50 = 200.
    EXPECT_EQ(rect.left, 100 + 300 - 100);
    EXPECT_EQ(rect.top, 50 + 200 - 50);
    EXPECT_EQ(rect.right - rect.left, 201);
    EXPECT_EQ(rect.bottom - rect.top, 101);
  }
}

TEST(WindowHelpersTest, TextsAndParents) {
  TopWindow window(u"ZavroTexts", u"联系人 窗口");
  EXPECT_EQ(GetWindowClassName(window.hwnd()), u"ZavroTexts");
  EXPECT_EQ(GetWindowClassNameA(window.hwnd()), "ZavroTexts");
  EXPECT_EQ(GetWindowTextW260(window.hwnd()), u"联系人 窗口");
  EXPECT_EQ(GetWindowTextA260(window.hwnd()), "\xC1\xAA\xCF\xB5\xC8\xCB \xB4\xB0\xBF\xDA");
  EXPECT_EQ(GetWindowTextTimeout(window.hwnd(), 1000), u"联系人 窗口");
  EXPECT_EQ(GetWindowClassName(nullptr), u"");
  EXPECT_EQ(GetWindowTextW260(nullptr), u"");
  EXPECT_EQ(GetWindowTextTimeout(nullptr, 10), u"");
  // Longer than either getter returns: both must cut 400 characters to 259, which is 260 less one
  // for the terminating null.
  const std::u16string long_title(400, u'长');
  SetWindowTextW(window.hwnd(), long_title.c_str());
  EXPECT_EQ(GetWindowTextW260(window.hwnd()), long_title.substr(0, 259));
  EXPECT_EQ(GetWindowTextTimeout(window.hwnd(), 1000), long_title.substr(0, 259));

  TopWindow parent(u"ZavroParent", u"parent");
  // Declared last so that it is destroyed first; destroying a parent window also destroys its
  // children.
  TopWindow child(u"ZavroChild", u"child", WS_CHILD, window.hwnd());
  ASSERT_EQ(GetParent(child.hwnd()), window.hwnd());
  SetParentIfDifferent(child.hwnd(), parent.hwnd());
  EXPECT_EQ(GetParent(child.hwnd()), parent.hwnd());
  SetParentIfDifferent(child.hwnd(), parent.hwnd());
  EXPECT_EQ(GetParent(child.hwnd()), parent.hwnd());
}

}  // namespace
