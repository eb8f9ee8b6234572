/*
 * Checks a one-shot task object that runs a callable on its own Win32 thread: it starts at most
 * once, hands back the result, and can be stopped through a flag owned by the caller.
 */
#include "foundation/tasks/ThreadTask.h"

#include "tests/support/GTest.h"

namespace {

TEST(threadtask, RunsOnAWin32ThreadAndGivesItsResult) {
  DWORD caller = GetCurrentThreadId();
  DWORD ran_on = caller;
  threadtask<bool> task([&] {
    ran_on = GetCurrentThreadId();
    return true;
  });
  ASSERT_TRUE(task.start());
  EXPECT_NE(task.GetThreadId(), 0u);
  EXPECT_FALSE(task.IsRunning(10000));
  EXPECT_TRUE(task.Get());
  EXPECT_NE(ran_on, caller);
  task.Join();
  EXPECT_FALSE(task.start());  // a packaged task runs once
}

TEST(threadtask, WithoutCallableDoesNotStart) {
  threadtask<bool> task;
  EXPECT_FALSE(task.start());
  EXPECT_FALSE(task.IsRunning(0));
}

TEST(threadtask, StopSetsTheFlagAndWaits) {
  // Starts as true, so the loop would end at once if start did not clear it before the callable
  // runs.
  std::atomic<bool> stop{true};
  std::atomic<int> loops{0};
  threadtask<bool> task;
  task.SetTask([&] {
    for (int i = 0; i < 10000 && !stop; ++i) {
      ++loops;
      Sleep(1);
    }
    return stop.load();
  });
  task.SetStopFlag(&stop);
  ASSERT_TRUE(task.start());
  EXPECT_FALSE(stop);  // start clears it
  EXPECT_TRUE(task.IsRunning(20));
  task.Stop();
  EXPECT_TRUE(stop);
  EXPECT_LT(loops, 10000);
  EXPECT_EQ(task.GetThreadId(), 0u);
}

TEST(threadtask, JoinFromItsOwnThreadLetsGoInsteadOfHanging) {
  threadtask<bool> task;
  task.SetTask([&] {
    // Waiting here would mean the thread waits for its own end, so Join has to return without
    // waiting.
    task.Join();
    return true;
  });
  ASSERT_TRUE(task.start());
  EXPECT_FALSE(task.IsRunning(10000));
  EXPECT_TRUE(task.Get());
}

}  // namespace
