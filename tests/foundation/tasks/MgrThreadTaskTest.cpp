/*
 * Drives the task manager with probe tasks that report into a shared journal, and checks what ran,
 * how often, in what order and on how many threads at once. A holding probe occupies a worker
 * until it is released or stopped, which lets a test fix the moment of a pause, resume or cancel.
 * Tests wait for a visible state with WaitFor before the next step, since workers run on their
 * own. Most scenarios end by waiting for the task list, and often the worker count, to reach zero.
 */
#include "foundation/tasks/MgrThreadTask.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/base/Win32Thread.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

constexpr DWORD kWaitMs = 20000;

// Polls until done() or the time-out; returns done().
bool WaitFor(const std::function<bool()>& done, DWORD timeout_ms = kWaitMs) {
  // Unsigned subtraction gives the right elapsed time even when the tick counter wraps to zero
  // during the wait.
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(2);
  }
  return true;
}

// What every probe task reports to the test.
struct Journal {
  // Guards order and threads; the two atomics below are used without it.
  std::mutex lock;
  std::vector<int> order;
  std::set<DWORD> threads;
  std::atomic<int> running{0};
  std::atomic<int> most_running{0};
};

// A task that records its run and, when told to, holds until released or
// stopped, passing through the cooperative pause point while it holds.
class ProbeTask : public ITask {
 public:
  ProbeTask(Journal& journal, int id, bool hold = false) : journal_(journal), id_(id), hold_(hold) {}

  bool Run() override {
    // The increment returns the count including this task, so each task compares its own view of
    // how many run together.
    const int now = ++journal_.running;
    int most = journal_.most_running;
    // Raises the maximum without a lock. A failed exchange reloads most: with now 3 and most 2,
    // another task storing 4 first makes the next test 3 > 4, and the loop ends without lowering
    // the value.
    while (now > most && !journal_.most_running.compare_exchange_weak(most, now)) {
    }
    {
      std::lock_guard<std::mutex> guard(journal_.lock);
      journal_.order.push_back(id_);
      journal_.threads.insert(GetCurrentThreadId());
    }
    ++runs;
    const DWORD start = GetTickCount();
    // The time limit ends the hold even if a failed test never releases the probe, so the
    // manager's threads can still finish.
    while (hold_ && !release && !stop_seen && GetTickCount() - start < kWaitMs) {
      // A paused task waits inside this call, so steps stands still during a pause. Tests read
      // steps to tell a paused task from a working one.
      if (!WaitWhilePaused()) break;
      ++steps;
      Sleep(1);
    }
    --journal_.running;
    return true;
  }
  bool Stop() override {
    ++stops;
    stop_seen = true;
    return true;
  }
  // Counts in the same stops counter as Stop, so a check for one stop covers both ways in. Only
  // this one records a code.
  bool StopEx(int32_t code) override {
    ++stops;
    last_code = code;
    stop_seen = true;
    return true;
  }

  std::atomic<int> runs{0};
  std::atomic<int> stops{0};
  std::atomic<int> steps{0};
  std::atomic<int> last_code{0};
  std::atomic<bool> release{false};
  std::atomic<bool> stop_seen{false};

 private:
  Journal& journal_;
  int id_;
  bool hold_;
};

// Names must differ because the manager drops a second task under a known name. 0 gives taskAa, 27
// gives taskBb and 399 gives taskJp.
std::u16string Name(int i) { return u"task" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i / 26)); }

TEST(CMgrThreadTask, SecondTaskUnderTheSameNameIsDropped) {
  Journal journal;
  CMgrThreadTask mgr;
  // Holds, so the name is still taken when the second task arrives; a quick task could be gone by
  // then.
  auto first = std::make_shared<ProbeTask>(journal, 1, true);
  auto second = std::make_shared<ProbeTask>(journal, 2);
  ASSERT_TRUE(mgr.AddTask(u"x", first));
  EXPECT_FALSE(mgr.AddTask(u"x", second));
  EXPECT_EQ(mgr.GetTask(u"x"), first);
  first->release = true;
  ASSERT_TRUE(WaitFor([&] { return mgr.GetTaskCount() == 0; }));
  EXPECT_EQ(second->runs, 0);
}

TEST(CMgrThreadTask, UnknownNamesGiveEmptyAnswers) {
  CMgrThreadTask mgr;
  EXPECT_EQ(mgr.GetTask(u"none"), nullptr);
  EXPECT_EQ(mgr.GetTaskAt(0), nullptr);
  EXPECT_EQ(mgr.GetTaskState(u"none"), -1);
  EXPECT_FALSE(mgr.CancelTask(u"none"));
  EXPECT_FALSE(mgr.PauseTask(u"none"));
  EXPECT_FALSE(mgr.ResumeTask(u"none"));
}

struct MaxCase {
  int requested;
  int expected;
};

class CMgrThreadTaskMax : public ::testing::TestWithParam<MaxCase> {};

// The limit can be set by the setter or by the constructor, and both have to raise values below
// one to one.
TEST_P(CMgrThreadTaskMax, BelowOneIsOne) {
  CMgrThreadTask mgr;
  mgr.SetMaxThreads(GetParam().requested);
  EXPECT_EQ(mgr.Counters().GetMax(), GetParam().expected);
  CMgrThreadTask built(GetParam().requested);
  EXPECT_EQ(built.Counters().GetMax(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CMgrThreadTaskMax, ::testing::Values(MaxCase{0, 1}, MaxCase{-5, 1}, MaxCase{1, 1},
                                                                    MaxCase{3, 3}));

// Many quick adds: each task runs exactly once, never more at once than the
// maximum, in the order added when the maximum is one, and the workers leave
// when the list is empty.
struct LoadCase {
  int max_threads;
  int tasks;
};

class CMgrThreadTaskLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CMgrThreadTaskLoad, EveryTaskRunsOnceWithinTheMaximum) {
  const LoadCase& c = GetParam();
  Journal journal;
  CMgrThreadTask mgr(c.max_threads);
  std::vector<std::shared_ptr<ProbeTask>> tasks;
  for (int i = 0; i < c.tasks; ++i) {
    tasks.push_back(std::make_shared<ProbeTask>(journal, i));
    ASSERT_TRUE(mgr.AddTask(Name(i), tasks.back()));
  }
  // An empty list alone does not show that the workers have left, so the thread count is awaited
  // as well. After that the journal can be read without its lock.
  ASSERT_TRUE(WaitFor([&] { return mgr.GetTaskCount() == 0 && mgr.Counters().GetThreads() == 0; }));
  for (const auto& task : tasks) EXPECT_EQ(task->runs, 1);
  EXPECT_LE(journal.most_running, c.max_threads);
  // No task may run on the thread that adds it.
  EXPECT_EQ(journal.threads.count(GetCurrentThreadId()), 0u);
  // Only a single worker gives a fixed order; with more, tasks overlap and the journal order can
  // vary.
  if (c.max_threads == 1) {
    std::vector<int> expected(c.tasks);
    for (int i = 0; i < c.tasks; ++i) expected[i] = i;
    EXPECT_EQ(journal.order, expected);
  }
  EXPECT_FALSE(mgr.IsBusy(true));
}

INSTANTIATE_TEST_SUITE_P(Cases, CMgrThreadTaskLoad,
                         ::testing::Values(LoadCase{1, 3}, LoadCase{1, 60}, LoadCase{4, 300}, LoadCase{16, 300}));

TEST(CMgrThreadTask, TasksAddedFromManyThreadsAreNeverStranded) {
  Journal journal;
  CMgrThreadTask mgr(3);
  std::vector<std::shared_ptr<ProbeTask>> tasks(400);
  for (int i = 0; i < 400; ++i) tasks[i] = std::make_shared<ProbeTask>(journal, i);
  std::vector<HANDLE> adders;
  for (int t = 0; t < 8; ++t) {
    adders.push_back(StartWin32Thread([&, t] {
      // Thread t adds t, t + 8, t + 16 and so on, 50 tasks each, so the eight threads together add
      // each of the 400 exactly once. The Sleep(0) yields now and then, which varies how adds fall
      // against workers that are about to leave.
      for (int i = t; i < 400; i += 8) {
        mgr.AddTask(Name(i), tasks[i]);
        if (i % 5 == 0) Sleep(0);
      }
    }));
  }
  for (HANDLE h : adders) {
    ASSERT_EQ(WaitForSingleObject(h, kWaitMs), WAIT_OBJECT_0);
    CloseHandle(h);
  }
  ASSERT_TRUE(WaitFor([&] { return mgr.GetTaskCount() == 0; }));
  for (const auto& task : tasks) EXPECT_EQ(task->runs, 1);
  EXPECT_LE(journal.most_running, 3);
}

TEST(CMgrThreadTask, CancelBeforeStartStopsOnceAndNeverRuns) {
  Journal journal;
  CMgrThreadTask mgr(1);
  // Takes the only slot, so the second task is sure to be still queued when it is cancelled.
  auto blocker = std::make_shared<ProbeTask>(journal, 0, true);
  auto waiting = std::make_shared<ProbeTask>(journal, 1);
  mgr.AddTask(u"blocker", blocker);
  mgr.AddTask(u"waiting", waiting);
  ASSERT_TRUE(WaitFor([&] { return blocker->runs == 1; }));
  EXPECT_TRUE(mgr.CancelTask(u"waiting", 7));
  EXPECT_FALSE(mgr.HasTask(u"waiting"));
  // The first cancel removed the entry, so the name is unknown now and the task must not get a
  // second stop.
  EXPECT_FALSE(mgr.CancelTask(u"waiting", 7));
  EXPECT_EQ(waiting->stops, 1);
  EXPECT_EQ(waiting->last_code, 7);
  blocker->release = true;
  ASSERT_TRUE(WaitFor([&] { return mgr.GetTaskCount() == 0 && mgr.Counters().GetThreads() == 0; }));
  EXPECT_EQ(waiting->runs, 0);
}

TEST(CMgrThreadTask, RunningTaskGetsItsStopOnce) {
  Journal journal;
  CMgrThreadTask mgr;
  auto task = std::make_shared<ProbeTask>(journal, 0, true);
  mgr.AddTask(u"t", task);
  ASSERT_TRUE(WaitFor([&] { return task->runs == 1; }));
  EXPECT_TRUE(mgr.CancelTask(u"t"));
  // The result is not checked, because the task may already have ended and left the list.
  // Whichever way that falls, the three requests may add up to only one stop.
  mgr.CancelTask(u"t");
  mgr.CancelAll(false);
  ASSERT_TRUE(WaitFor([&] { return mgr.GetTaskCount() == 0; }));
  EXPECT_EQ(task->stops, 1);
  EXPECT_TRUE(task->HasState(ITask::kStopped));
}

TEST(CMgrThreadTask, PausedBeforeStartWaitsAndResumeStartsAWorker) {
  Journal journal;
  CMgrThreadTask mgr(1);
  auto blocker = std::make_shared<ProbeTask>(journal, 0, true);
  auto later = std::make_shared<ProbeTask>(journal, 1);
  mgr.AddTask(u"blocker", blocker);
  mgr.AddTask(u"later", later);
  ASSERT_TRUE(WaitFor([&] { return blocker->runs == 1; }));
  EXPECT_TRUE(mgr.PauseTask(u"later"));
  EXPECT_FALSE(later->HasState(ITask::kQueued));
  blocker->release = true;
  // Waits for the threads and not for the task count, which stays at one while the paused entry is
  // kept.
  ASSERT_TRUE(WaitFor([&] { return mgr.Counters().GetThreads() == 0; }));
  EXPECT_TRUE(mgr.HasTask(u"later"));
  EXPECT_EQ(later->runs, 0);
  // No worker is left: the resume itself must start one.
  EXPECT_TRUE(mgr.ResumeTask(u"later"));
  ASSERT_TRUE(WaitFor([&] { return later->runs == 1 && mgr.GetTaskCount() == 0; }));
}

TEST(CMgrThreadTask, PauseIsCooperativeAndFreesTheSlot) {
  Journal journal;
  CMgrThreadTask mgr(1);
  auto paused = std::make_shared<ProbeTask>(journal, 0, true);
  auto next = std::make_shared<ProbeTask>(journal, 1);
  mgr.AddTask(u"paused", paused);
  ASSERT_TRUE(WaitFor([&] { return paused->steps > 0; }));
  mgr.AddTask(u"next", next);
  ASSERT_TRUE(mgr.PauseTask(u"paused"));
  EXPECT_TRUE(paused->HasState(ITask::kPaused));
  // The slot the paused task gave up runs the queued one.
  ASSERT_TRUE(WaitFor([&] { return next->runs == 1; }));
  // Read after the next task has run, so the pause has already taken effect. The probe may be past
  // its pause point at this moment and finish one more step, hence the + 1 below. Unpaused, 30 ms
  // would allow many more.
  const int steps = paused->steps;
  Sleep(30);
  EXPECT_LE(paused->steps, steps + 1);
  ASSERT_TRUE(mgr.ResumeTask(u"paused"));
  EXPECT_TRUE(paused->HasState(ITask::kResumed));
  ASSERT_TRUE(WaitFor([&] { return paused->steps > steps + 5; }));
  paused->release = true;
  ASSERT_TRUE(WaitFor([&] { return mgr.GetTaskCount() == 0 && mgr.Counters().GetThreads() == 0; }));
}

TEST(CMgrThreadTask, ResumeWhileFullIsCarriedOutByTheNextWorker) {
  Journal journal;
  CMgrThreadTask mgr(1);
  auto paused = std::make_shared<ProbeTask>(journal, 0, true);
  auto busy = std::make_shared<ProbeTask>(journal, 1, true);
  mgr.AddTask(u"paused", paused);
  ASSERT_TRUE(WaitFor([&] { return paused->steps > 0; }));
  mgr.AddTask(u"busy", busy);
  mgr.PauseTask(u"paused");
  ASSERT_TRUE(WaitFor([&] { return busy->runs == 1; }));
  mgr.ResumeTask(u"paused");
  // The busy task holds the only slot, so the resume can only be noted; the task stays paused
  // until that slot comes free.
  EXPECT_TRUE(paused->HasState(ITask::kResumeRequested | ITask::kPaused));
  busy->release = true;
  ASSERT_TRUE(WaitFor([&] { return paused->HasState(ITask::kResumed); }));
  EXPECT_FALSE(paused->HasState(ITask::kPaused));
  paused->release = true;
  ASSERT_TRUE(WaitFor([&] { return mgr.GetTaskCount() == 0 && mgr.Counters().GetThreads() == 0; }));
}

TEST(CMgrThreadTask, CancelOfAPausedTaskWakesItBeforeTheStop) {
  Journal journal;
  CMgrThreadTask mgr;
  auto task = std::make_shared<ProbeTask>(journal, 0, true);
  mgr.AddTask(u"t", task);
  ASSERT_TRUE(WaitFor([&] { return task->steps > 0; }));
  mgr.PauseTask(u"t");
  EXPECT_EQ(mgr.Counters().GetSuspended(), 1);
  // A paused probe waits in WaitWhilePaused and would not look at its stop flag, so the cancel has
  // to wake it as well. Otherwise the wait for an empty list would time out.
  mgr.CancelTask(u"t");
  EXPECT_TRUE(task->HasState(ITask::kResumed | ITask::kStopped));
  ASSERT_TRUE(WaitFor([&] { return mgr.GetTaskCount() == 0 && mgr.Counters().GetThreads() == 0; }));
  EXPECT_EQ(task->stops, 1);
}

TEST(CMgrThreadTask, EntryIsRemovedEvenWhenTheTaskEndsPaused) {
  Journal journal;
  CMgrThreadTask mgr;
  auto task = std::make_shared<ProbeTask>(journal, 0, true);
  mgr.AddTask(u"t", task);
  ASSERT_TRUE(WaitFor([&] { return task->steps > 0; }));
  // A pause that lands while the task leaves Run on its own.
  task->release = true;
  // The result is not checked, since the task may already have left the list.
  mgr.PauseTask(u"t");
  ASSERT_TRUE(WaitFor([&] { return mgr.GetTaskCount() == 0 && mgr.Counters().GetThreads() == 0; }));
  EXPECT_EQ(mgr.Counters().GetActive(), 0);
}

TEST(CMgrThreadTask, CancelAllUnderManyThreadsStopsEachOnceAndClears) {
  Journal journal;
  std::vector<std::shared_ptr<ProbeTask>> tasks;
  {
    CMgrThreadTask mgr(8);
    for (int i = 0; i < 120; ++i) {
      tasks.push_back(std::make_shared<ProbeTask>(journal, i, true));
      mgr.AddTask(Name(i), tasks.back());
    }
    // Once all eight slots are filled with holding tasks, the other 112 are certain not to have
    // started.
    ASSERT_TRUE(WaitFor([&] { return journal.running == 8; }));
    EXPECT_TRUE(mgr.CancelAll(true, 3));
    // Checked at once and without WaitFor: with true as its first argument, CancelAll must not
    // return before the workers are gone.
    EXPECT_EQ(mgr.GetTaskCount(), 0u);
    EXPECT_EQ(mgr.Counters().GetThreads(), 0);
  }
  int ran = 0;
  for (const auto& task : tasks) {
    // Tasks that never started get their stop and its code just like the running ones.
    EXPECT_EQ(task->stops, 1);
    EXPECT_EQ(task->last_code, 3);
    ran += task->runs;
  }
  EXPECT_EQ(ran, 8);
}

TEST(CMgrThreadTask, DestructionStopsRunningTasks) {
  Journal journal;
  auto task = std::make_shared<ProbeTask>(journal, 0, true);
  {
    CMgrThreadTask mgr;
    mgr.AddTask(u"t", task);
    ASSERT_TRUE(WaitFor([&] { return task->runs == 1; }));
  }
  // Read straight after the scope ends, so the destructor must both stop the task and wait for it
  // to leave Run. The journal lives outside the scope because the task writes to it until then.
  EXPECT_EQ(task->stops, 1);
  EXPECT_EQ(journal.running, 0);
}

TEST(CMgrThreadTask, PostsWhenTheLastWorkerLeaves) {
  int no_active = 0;
  int no_threads = 0;
  LPARAM sender = 0;
  // The window procedure runs on the thread that created the window, the same one that pumps
  // below, so plain counters are enough.
  testsupport::MessageOnlyWindow window([&](UINT msg, WPARAM, LPARAM lp, LRESULT&) {
    if (msg == CMgrThreadTask::kMsgNoActive) ++no_active;
    if (msg == CMgrThreadTask::kMsgNoThreads) ++no_threads;
    sender = lp;
    return msg == CMgrThreadTask::kMsgNoActive || msg == CMgrThreadTask::kMsgNoThreads;
  });
  Journal journal;
  CMgrThreadTask mgr;
  mgr.SetNotifyWindow(window.hwnd());
  mgr.AddTask(u"t", std::make_shared<ProbeTask>(journal, 0));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return no_threads == 1; }, kWaitMs));
  // By the time the no-threads message is handled, the no-active one must have arrived exactly
  // once.
  EXPECT_EQ(no_active, 1);
  // The message carries the manager's address, so a window that serves several managers can tell
  // them apart.
  EXPECT_EQ(sender, reinterpret_cast<LPARAM>(&mgr));
}

}  // namespace
