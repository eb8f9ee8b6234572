/*
 * Checks that a lock stays with the thread that entered it and that a guard undoes only its own
 * entry. The lock is probed with TryEnter on a second thread, because the owner could simply
 * re-enter and would learn nothing.
 */
#include "foundation/tasks/CritLock.h"

#include "foundation/base/Win32Thread.h"
#include "tests/support/GTest.h"

namespace {

// Runs fn on another Win32 thread and waits (bounded) for it.
void OnOtherThread(std::function<void()> fn) {
  HANDLE thread = StartWin32Thread(std::move(fn));
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  CloseHandle(thread);
}

TEST(CCritLock, LeaveFromAnotherThreadDoesNotRelease) {
  CCritLock lock;
  lock.Enter();
  // Starts as the failing value, so the check below also fails if the lambda never runs.
  bool entered_elsewhere = true;
  OnOtherThread([&] {
    lock.Leave();
    entered_elsewhere = lock.TryEnter();
    if (entered_elsewhere) lock.Leave();
  });
  EXPECT_FALSE(entered_elsewhere);
  lock.Leave();
  OnOtherThread([&] {
    entered_elsewhere = lock.TryEnter();
    if (entered_elsewhere) lock.Leave();
  });
  EXPECT_TRUE(entered_elsewhere);
}

TEST(CCritLockGuard, LeavesOnlyWhatItEntered) {
  CCritLock lock;
  {
    CCritLockGuard not_entered(lock, false);
    EXPECT_FALSE(not_entered.Entered());
  }
  {
    // Two entries on one thread need two leaves before another thread can get in.
    CCritLockGuard guard(lock);
    CCritLockGuard nested(lock, true);  // re-entrant on one thread
    EXPECT_TRUE(nested.Entered());
  }
  bool free_again = false;
  OnOtherThread([&] {
    free_again = lock.TryEnter();
    if (free_again) lock.Leave();
  });
  EXPECT_TRUE(free_again);
}

}  // namespace
