/*
 * Checks CSingleExe, which tells the first running instance from later ones by a named mutex.
 * Check returns false when another instance holds the name and true otherwise, even after an
 * error, so GetCheckResult is needed to tell a first instance from a failure. One test starts a
 * real second process and looks at the first one's window, and the others work within this
 * process. Mutex names are visible to other processes, so tests that create one take a fresh name
 * from UniqueName.
 */
#include "foundation/window/SingleExe.h"

#include <string>

#include "foundation/text/FormatString.h"
#include "tests/foundation/window/WindowTestUtil.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// The process id keeps test runs at the same time apart, and the counter keeps names within one
// run apart.
std::u16string UniqueName(const char16_t* stem) {
  static int counter = 0;
  return FormatString(u"%s_%u_%d", stem, GetCurrentProcessId(), ++counter);
}

TEST(SingleExeTest, SecondProcessRaisesTheFirstInstancesWindow) {
  const std::u16string mutex = UniqueName(u"ZAVRO_TEST_MUTEX");
  const std::u16string window_class = UniqueName(u"MainClsZAVROTest");
  const std::u16string title = u"通讯录转换 " + mutex;
  // The mutex must be held before the second program starts, or that program would be the first
  // instance.
  CSingleExe first(mutex, window_class, title);
  ASSERT_TRUE(first.Check());
  EXPECT_EQ(first.GetCheckResult(), CSingleExe::CheckResult::kFirstInstance);

  windowtest::TopWindow main_window(window_class, title);
  ASSERT_NE(main_window.hwnd(), nullptr);
  // The window is minimized first so that raising it leaves a visible trace: iconic before the
  // second start, not iconic after it.
  ShowWindow(main_window.hwnd(), SW_SHOWMINIMIZED);
  testsupport::PumpPending();
  ASSERT_TRUE(IsIconic(main_window.hwnd()));

  // The title holds a space, so it needs quotes to arrive as one argument.
  const std::u16string arguments = u"second " + mutex + u" " + window_class + u" \"" + title + u"\"";
  EXPECT_EQ(windowtest::RunSecondProgram(arguments), 1);  // already running
  testsupport::PumpPending();
  EXPECT_FALSE(IsIconic(main_window.hwnd()));
  EXPECT_TRUE(IsWindowVisible(main_window.hwnd()));

  // Once the first instance lets go, a later start is the first again.
  first.Uninit();
  EXPECT_EQ(first.GetMutexHandle(), nullptr);
  // Windows removes the name when the last handle to the mutex closes. The main window still
  // exists here, so the result rests on the mutex alone.
  EXPECT_EQ(windowtest::RunSecondProgram(arguments), 0);
}

TEST(SingleExeTest, SecondCheckOnOneObjectClosesItsFirstMutex) {
  CSingleExe guard(UniqueName(u"ZAVRO_TEST_MUTEX"), u"", u"");
  ASSERT_TRUE(guard.Check());
  const HANDLE before = guard.GetMutexHandle();
  ASSERT_NE(before, nullptr);
  // Had the first handle stayed open, the name would exist already.
  EXPECT_TRUE(guard.Check());
  EXPECT_EQ(guard.GetCheckResult(), CSingleExe::CheckResult::kFirstInstance);

  // A second object in the same process also counts as another instance, because only the name
  // decides. Raising is switched off as there is no window to raise.
  CSingleExe other(guard.GetMutexName(), u"", u"");
  other.SetActivateExisting(false);
  EXPECT_FALSE(other.Check());
  EXPECT_EQ(other.GetCheckResult(), CSingleExe::CheckResult::kAlreadyRunning);
  other.Uninit();
  guard.Uninit();
}

TEST(SingleExeTest, MutexThatCannotBeMadeIsAnErrorNotAnotherInstance) {
  // A name taken by an object of another kind: CreateMutexW fails.
  const std::u16string name = UniqueName(u"ZAVRO_TEST_TAKEN");
  // Events and mutexes share one namespace, so the event blocks the name for a mutex.
  HANDLE squatter = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
  ASSERT_NE(squatter, nullptr);
  CSingleExe guard(name, u"", u"");
  // An error must not look like a running instance, or the program could not start at all.
  EXPECT_TRUE(guard.Check());
  EXPECT_EQ(guard.GetCheckResult(), CSingleExe::CheckResult::kError);
  EXPECT_FALSE(guard.GetError().empty());
  EXPECT_EQ(guard.GetMutexHandle(), nullptr);
  CloseHandle(squatter);

  // Without a name the result is also an error, not a first instance.
  CSingleExe unnamed;
  EXPECT_TRUE(unnamed.Check());
  EXPECT_EQ(unnamed.GetCheckResult(), CSingleExe::CheckResult::kError);
}

// Every setting is changed from its default first, so the checks show that Reset restores the
// time-out and the raising flag and empties the mutex name and class, while the title stays.
TEST(SingleExeTest, ResetKeepsTheTitle) {
  CSingleExe guard(u"m", u"c", u"t");
  guard.SetTimeout(5);
  guard.SetActivateExisting(false);
  guard.Reset();
  EXPECT_EQ(guard.GetMutexName(), u"");
  EXPECT_EQ(guard.GetWndClass(), u"");
  EXPECT_EQ(guard.GetWndTitle(), u"t");
  EXPECT_EQ(guard.GetTimeout(), 120000);
  EXPECT_TRUE(guard.GetActivateExisting());
  EXPECT_EQ(guard.GetMutexHandle(), nullptr);
}

}  // namespace
