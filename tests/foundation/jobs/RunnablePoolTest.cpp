/*
 * Checks a worker pool through a runnable that counts its runs and notifications in two counters
 * owned by the test. The counters are atomic because worker threads raise them while the test
 * thread reads them. Both tests call Stop before they compare totals, which is what makes exact
 * numbers possible.
 */
#include "foundation/jobs/RunnablePool.h"

#include <atomic>
#include <vector>

#include "foundation/jobs/ContextBase.h"
#include "foundation/jobs/IRunnable.h"
#include "tests/support/GTest.h"

namespace {

class CountingRunnable : public IRunnable {
 public:
  CountingRunnable(std::atomic<int>& runs, std::atomic<int>& notifies)
      : IRunnable(nullptr), runs_(runs), notifies_(notifies) {}
  void Run() override {
    // The delay lets one worker fall behind the pushing loop, so runnables are still queued when
    // Stop is called.
    Sleep(5);
    ++runs_;
  }
  void Notify() override { ++notifies_; }

 private:
  std::atomic<int>& runs_;
  std::atomic<int>& notifies_;
};

TEST(RunnablePoolTest, StopRunsEverythingStillQueued) {
  std::atomic<int> runs{0};
  std::atomic<int> notifies{0};
  // Owns the runnables; the pool receives raw pointers. Declared before the pool, so it is
  // destroyed after it.
  std::vector<std::unique_ptr<CountingRunnable>> runnables;
  RunnablePool pool(1);
  EXPECT_EQ(pool.GetThreadCount(), 1u);
  for (int i = 0; i < 20; ++i) {
    runnables.push_back(std::make_unique<CountingRunnable>(runs, notifies));
    pool.Push(runnables.back().get());
  }
  pool.Stop();
  EXPECT_EQ(runs.load(), 20);
  EXPECT_EQ(notifies.load(), 20);
  EXPECT_EQ(pool.GetThreadCount(), 0u);
}

TEST(RunnablePoolTest, RemoveTakesOnlyQueuedRunnables) {
  std::atomic<int> runs{0};
  std::atomic<int> notifies{0};
  CountingRunnable queued(runs, notifies);
  CountingRunnable other(runs, notifies);
  RunnablePool pool(0);  // no workers: everything stays queued
  pool.Push(&queued);
  EXPECT_TRUE(pool.Remove(&queued));
  EXPECT_FALSE(pool.Remove(&queued));
  EXPECT_FALSE(pool.Remove(&other));
  pool.Push(&other);
  // Workers start late on purpose of the count: queued was removed and other is pushed once, so
  // the total is 1.
  pool.Start(2);
  pool.Stop();
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
