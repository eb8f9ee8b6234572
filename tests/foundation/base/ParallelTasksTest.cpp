/*
 * Checks that RunParallel runs each index exactly once and that ParallelHelpers works beside its
 * caller. Tasks count themselves in atomics or in locals guarded by a mutex, and the test compares
 * the counts afterwards. Tests that need real overlap call StartParallelWorkers(true) first, then
 * hold tasks on a condition variable until a known number has arrived.
 */
#include "foundation/base/ParallelTasks.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "tests/support/GTest.h"
#include "tests/support/MachineNeeds.h"

namespace {

// Each task has its own counter, so a skipped task shows 0 and a repeated one 2. The worker counts
// include none at all and more than the 37 tasks.
TEST(RunParallelTest, RunsEveryTaskOnceForAnyWorkerCount) {
  for (size_t workers : {size_t{0}, size_t{1}, size_t{3}, size_t{8}, size_t{50}}) {
    std::vector<std::atomic<int>> runs(37);
    RunParallel(runs.size(), workers, [&](size_t i) { runs[i].fetch_add(1); });
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i << ", workers " << workers;
  }
}

// The exception must not reach the caller either: the call returns normally and 9 of the 10 tasks
// have counted.
TEST(RunParallelTest, AThrowingTaskDoesNotStopTheOthers) {
  std::atomic<int> done{0};
  RunParallel(10, 4, [&](size_t i) {
    if (i == 3) throw std::runtime_error("task failed");
    done.fetch_add(1);
  });
  EXPECT_EQ(done.load(), 9);
}

// Nested calls must finish even when outer tasks occupy the workers. Each innermost task has its
// own slot: caller 1, outer 2, inner 3 gives (1 * 6 + 2) * 25 + 3 = 203.
TEST(RunParallelTest, CallersAtOnceAndTasksInsideTasks) {
  constexpr size_t kCallers = 4, kOuter = 6, kInner = 25;
  std::vector<std::atomic<int>> runs(kCallers * kOuter * kInner);
  RunParallel(kCallers, kCallers, [&](size_t caller) {
    RunParallel(kOuter, 8, [&](size_t outer) {
      RunParallel(kInner, 3, [&](size_t inner) { runs[(caller * kOuter + outer) * kInner + inner].fetch_add(1); });
    });
  });
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i;
}

// Once started (and waited for, twice: the second call starts nothing),
// the helpers and the caller run that many tasks at the same time: each
// task waits for all of them to be inside.
TEST(RunParallelTest, StartedWorkersAllRunAtOnce) {
  StartParallelWorkers(true);
  StartParallelWorkers(true);
  const size_t workers = ParallelWorkerCount();
  std::mutex lock;
  std::condition_variable all_in;
  size_t inside = 0;
  std::atomic<size_t> met{0};
  RunParallel(workers, workers, [&](size_t) {
    std::unique_lock<std::mutex> guard(lock);
    ++inside;
    all_in.notify_all();
    // The time limit turns a missing worker into a failed count instead of a hang.
    if (all_in.wait_for(guard, std::chrono::seconds(20), [&] { return inside == workers; })) met.fetch_add(1);
  });
  EXPECT_EQ(met.load(), workers);
}

// Helpers run beside the caller; once every helper is busy, tasks offered
// are not begun, and Wait then returns without running them.
TEST(ParallelHelpersTest, RunBesideTheCallerOrNotAtAll) {
  StartParallelWorkers(true);
  // ParallelWorkerCount includes the calling thread.
  const size_t helpers = ParallelWorkerCount() - 1;
  if (helpers == 0) ZAVRO_MISSING_NEED("one processor: the pool has no helpers");
  std::mutex lock;
  std::condition_variable changed;
  size_t begun = 0;
  bool release = false;
  const auto wait_for = [&](const std::function<bool()>& done) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(20), done);
  };
  {
    ParallelHelpers beside(3, 3, [&](size_t) {
      std::lock_guard<std::mutex> guard(lock);
      ++begun;
      changed.notify_all();
    });
    EXPECT_TRUE(wait_for([&] { return begun == 3; }));
  }
  // The wait above saw all three increments, so none is left to disturb the new count.
  begun = 0;
  ParallelHelpers blockers(helpers, helpers, [&](size_t) {
    std::unique_lock<std::mutex> guard(lock);
    ++begun;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
  });
  ASSERT_TRUE(wait_for([&] { return begun == helpers; }));
  std::atomic<int> late_runs{0};
  ParallelHelpers late(4, 4, [&](size_t) { late_runs.fetch_add(1); });
  late.Wait();
  {
    // Set under the lock, so a blocker cannot miss the change between testing release and going to
    // sleep.
    std::lock_guard<std::mutex> guard(lock);
    release = true;
  }
  changed.notify_all();
  blockers.Wait();
  EXPECT_EQ(late_runs.load(), 0);
}

TEST(RunParallelTest, NoTasksIsNothing) {
  RunParallel(0, 4, [](size_t) { FAIL(); });
  EXPECT_GE(ParallelWorkerCount(), 1u);
  EXPECT_LE(ParallelWorkerCount(), 8u);
}

}  // namespace
