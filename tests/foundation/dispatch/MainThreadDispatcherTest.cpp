/*
 * Posts tagged tasks through owner objects and checks when, in what order and on which thread the
 * dispatcher runs them. The thread of the test body plays the main thread, and the fixture's
 * window passes its messages on to the dispatcher. A test that wants delivery through that window
 * must call SetWindow and then pump; tasks queued asynchronously before that also need
 * FlushPending. Results gather in one locked log that outlives the owners, because an owner being
 * destroyed still runs what it has waiting.
 */
#include "foundation/dispatch/MainThreadDispatcher.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "foundation/base/Win32Thread.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::MessageOnlyWindow;
using testsupport::PumpPending;
using testsupport::PumpUntil;

// Records which task ran on which thread, in order.
class RunLog {
 public:
  // The returned function keeps a bare pointer to this log, so the log must outlive the task.
  // Owners are locals of the test bodies, so tasks run by their destructors still find it.
  MainThreadTask::Function Task(int tag) {
    return [this, tag](int32_t, int32_t, int32_t) {
      std::lock_guard<std::mutex> guard(lock_);
      tags_.push_back(tag);
      threads_.push_back(GetCurrentThreadId());
      return tag;
    };
  }
  // Returns a copy made under the lock, so a test can compare it while workers are still
  // appending.
  std::vector<int> tags() const {
    std::lock_guard<std::mutex> guard(lock_);
    return tags_;
  }
  std::vector<DWORD> threads() const {
    std::lock_guard<std::mutex> guard(lock_);
    return threads_;
  }
  // Takes the lock through tags(); the mutex is not recursive, so this must not be called with
  // lock_ held.
  size_t size() const { return tags().size(); }

 private:
  // Guards both vectors. They grow together under it, so entry i of each describes the same run.
  mutable std::mutex lock_;
  std::vector<int> tags_;
  std::vector<DWORD> threads_;
};

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    window_.SetHandler([this](UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
      return dispatcher_.HandleMessage(window_.hwnd(), msg, wp, lp, &result);
    });
  }
  // Compares with the calling thread, so call it from the test body. An empty log passes, which is
  // why callers check the log's size or tags first.
  void ExpectAllOnMainThread() {
    for (DWORD thread : log_.threads()) EXPECT_EQ(thread, GetCurrentThreadId());
  }

  CMainThreadDispatcher dispatcher_;  // first: outlives the owners
  MessageOnlyWindow window_;
  RunLog log_;
};

TEST_F(DispatcherTest, SynchronousOnMainThreadBeforeWindowRunsAtOnce) {
  CMgrMainThreadTask owner(dispatcher_);
  const int32_t id = owner.PostTask(log_.Task(1), 0, 0, 0, true);
  // Nothing has pumped messages yet, so the task can only have run inside PostTask.
  EXPECT_EQ(log_.tags(), std::vector<int>{1});
  EXPECT_FALSE(owner.HasWaiting(id));
  EXPECT_EQ(owner.GetWaitingCount(), 0u);
}

TEST_F(DispatcherTest, AsynchronousBeforeWindowWaitsForFlush) {
  CMgrMainThreadTask owner(dispatcher_);
  const int32_t id = owner.PostTask(log_.Task(1), 0, 0, 0, false);
  PumpPending();
  dispatcher_.FlushPending();  // no window yet: nothing
  EXPECT_EQ(log_.size(), 0u);
  EXPECT_TRUE(owner.HasWaiting(id));
  dispatcher_.SetWindow(window_.hwnd());
  EXPECT_EQ(log_.size(), 0u);  // not before the flush
  dispatcher_.FlushPending();
  // Pumping after the flush lets tasks arrive as window messages.
  EXPECT_TRUE(PumpUntil([this] { return log_.size() == 1; }));
  EXPECT_FALSE(owner.HasWaiting(id));
  EXPECT_EQ(dispatcher_.GetPendingCount(), 0u);
  ExpectAllOnMainThread();
}

TEST_F(DispatcherTest, FlushRunsQueuedTasksInTaskIdOrder) {
  CMgrMainThreadTask first(dispatcher_);
  CMgrMainThreadTask second(dispatcher_);
  // The owners alternate on purpose: a flush that went owner by owner would log 1, 3, 2, 4.
  first.PostTask(log_.Task(1), 0, 0, 0, false);
  second.PostTask(log_.Task(2), 0, 0, 0, false);
  first.PostTask(log_.Task(3), 0, 0, 0, false);
  second.PostTask(log_.Task(4), 0, 0, 0, false);
  dispatcher_.SetWindow(window_.hwnd());
  dispatcher_.FlushPending();
  EXPECT_TRUE(PumpUntil([this] { return log_.size() == 4; }));
  EXPECT_EQ(log_.tags(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(DispatcherTest, WorkerTasksRunOnTheMainThread) {
  dispatcher_.SetWindow(window_.hwnd());
  CMgrMainThreadTask owner(dispatcher_);
  constexpr int kWorkers = 3;
  constexpr int kTasksEach = 20;
  std::atomic<int> finished{0};
  std::atomic<int> sync_not_run{0};
  std::vector<HANDLE> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.push_back(StartWin32Thread([&, w] {
      for (int i = 0; i < kTasksEach; ++i) {
        // Even turns are synchronous: 10 of each worker's 20 tasks, 30 of the 60 in all.
        const bool synchronous = i % 2 == 0;
        // Shared with the task, because an asynchronous one may run after this turn of the loop
        // has ended.
        auto ran = std::make_shared<std::atomic<bool>>(false);
        // Tags stay unique because i is below 100: worker 2 at i = 4 posts 204. The three numbers
        // differ, so swapped or lost arguments leave ran false.
        owner.PostTask(
            [ran, this, tag = w * 100 + i](int32_t a, int32_t b, int32_t c) {
              *ran = a == 7 && b == -8 && c == 9;
              return log_.Task(tag)(a, b, c);
            },
            7, -8, 9, synchronous);
        // A synchronous caller returns only after its task has run.
        if (synchronous && !*ran) ++sync_not_run;
        // Gives a task wrongly queued to the worker a chance to run here, where the log would show
        // the wrong thread.
        if (!synchronous) PumpPending();
      }
      ++finished;
    }));
  }
  // Pump before joining: synchronous workers wait for this thread to run their tasks, so joining
  // first would deadlock. Both conditions are needed, since asynchronous tasks may still be queued
  // when the last worker finishes.
  EXPECT_TRUE(PumpUntil([&] { return finished == kWorkers && log_.size() == kWorkers * kTasksEach; }));
  for (HANDLE thread : threads) JoinAndCloseThread(thread);
  EXPECT_EQ(sync_not_run.load(), 0);
  EXPECT_EQ(log_.size(), static_cast<size_t>(kWorkers * kTasksEach));
  ExpectAllOnMainThread();
  EXPECT_EQ(owner.GetWaitingCount(), 0u);
}

TEST_F(DispatcherTest, SynchronousWorkerWaitsForTheWindow) {
  CMgrMainThreadTask owner(dispatcher_);
  std::atomic<bool> returned{false};
  HANDLE thread = StartWin32Thread([&] {
    owner.PostTask(log_.Task(5), 0, 0, 0, true);
    returned = true;
  });
  // Not run inline on the worker, and the worker still waits.
  EXPECT_FALSE(PumpUntil([&] { return returned.load(); }, 300));
  EXPECT_EQ(log_.size(), 0u);
  // Setting the window is enough to release the waiting worker; unlike the asynchronous case, no
  // flush follows.
  dispatcher_.SetWindow(window_.hwnd());
  EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
  JoinAndCloseThread(thread);
  EXPECT_EQ(log_.tags(), std::vector<int>{5});
  ExpectAllOnMainThread();
}

TEST_F(DispatcherTest, SynchronousWorkerGivesUpAtShutdown) {
  auto owner = std::make_unique<CMgrMainThreadTask>(dispatcher_);
  std::atomic<bool> returned{false};
  // A plain integer will do: the worker writes it, and it is read only after the join.
  int32_t id = 0;
  HANDLE thread = StartWin32Thread([&] {
    id = owner->PostTask(log_.Task(6), 0, 0, 0, true);
    returned = true;
  });
  EXPECT_FALSE(PumpUntil([&] { return returned.load(); }, 200));
  dispatcher_.Shutdown();
  EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
  JoinAndCloseThread(thread);
  // Shutdown releases the caller without running its task, which stays with the owner.
  EXPECT_EQ(log_.size(), 0u);
  EXPECT_TRUE(owner->HasWaiting(id));
  // A task that never reached the main thread runs when its owner goes.
  owner.reset();
  EXPECT_EQ(log_.tags(), std::vector<int>{6});
}

TEST_F(DispatcherTest, ShutdownRunsQueuedTasksThatQueueMore) {
  CMgrMainThreadTask owner(dispatcher_);
  owner.PostTask(
      [&](int32_t, int32_t, int32_t) {
        // Would deadlock if the dispatcher ran this under its lock.
        owner.PostTask(log_.Task(2), 0, 0, 0, false);
        return log_.Task(1)(0, 0, 0);
      },
      0, 0, 0, false);
  // Shutdown gets its own thread so that a deadlock shows up as a wait that times out after 10
  // seconds, not as a hung test. This thread does not pump meanwhile, so the queued task runs on
  // the thread that shuts down.
  HANDLE thread = StartWin32Thread([this] { dispatcher_.Shutdown(); });
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(log_.tags(), std::vector<int>{1});
  EXPECT_EQ(owner.GetWaitingCount(), 1u);  // the second waits for its owner
}

TEST_F(DispatcherTest, MessagesOfGoneOwnersAndForgedMessagesAreIgnored) {
  dispatcher_.SetWindow(window_.hwnd());
  auto owner = std::make_unique<CMgrMainThreadTask>(dispatcher_);
  const int32_t owner_id = owner->GetId();
  owner->PostTask(log_.Task(1), 0, 0, 0, false);
  owner.reset();  // runs its waiting task here, once
  EXPECT_EQ(log_.tags(), std::vector<int>{1});
  PumpPending();  // the posted message finds no owner
  EXPECT_EQ(log_.tags(), std::vector<int>{1});

  CMgrMainThreadTask live(dispatcher_);
  auto forged = std::make_unique<MainThreadTask>();
  forged->function = log_.Task(99);
  // SendMessageW to a window of the same thread returns after the message is handled, so no
  // pumping is needed. This pointer is a real task, but one that the owner never queued.
  SendMessageW(window_.hwnd(), kMainThreadTaskMessage, live.GetId(), reinterpret_cast<LPARAM>(forged.get()));
  // Not a usable address: the dispatcher must look the value up among known tasks before following
  // it, or this would crash.
  SendMessageW(window_.hwnd(), kMainThreadTaskMessage, live.GetId(), 0x1234);
  SendMessageW(window_.hwnd(), kMainThreadTaskMessage, owner_id, reinterpret_cast<LPARAM>(forged.get()));
  // A genuine task still gets through afterwards, and tag 99 must not appear beside it.
  live.PostTask(log_.Task(2), 0, 0, 0, false);
  EXPECT_TRUE(PumpUntil([this] { return log_.size() == 2; }));
  EXPECT_EQ(log_.tags(), (std::vector<int>{1, 2}));
}

TEST_F(DispatcherTest, DestroyedOwnerRunsItsWaitingTasksOnTheDestroyingThread) {
  auto owner = std::make_unique<CMgrMainThreadTask>(dispatcher_);
  owner->PostTask(log_.Task(1), 0, 0, 0, false);
  owner->PostTask(log_.Task(2), 0, 0, 0, false);
  DWORD worker_id = 0;
  HANDLE thread = StartWin32Thread([&owner] { owner.reset(); }, &worker_id);
  JoinAndCloseThread(thread);
  EXPECT_EQ(log_.tags(), (std::vector<int>{1, 2}));
  EXPECT_EQ(log_.threads(), (std::vector<DWORD>{worker_id, worker_id}));
  // The dispatcher's queue has to drop them as well, or the flush below could run them a second
  // time.
  EXPECT_EQ(dispatcher_.GetPendingCount(), 0u);
  dispatcher_.SetWindow(window_.hwnd());
  dispatcher_.FlushPending();
  PumpPending();
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(DispatcherTest, DestroyedWindowIsNoLongerTheTarget) {
  auto target = std::make_unique<MessageOnlyWindow>();
  // The handle is copied in so that a message arriving during destruction does not go through
  // target, which reset() has already set to null.
  target->SetHandler([this, hwnd = target->hwnd()](UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    return dispatcher_.HandleMessage(hwnd, msg, wp, lp, &result);
  });
  dispatcher_.SetWindow(target->hwnd());
  target.reset();
  EXPECT_EQ(dispatcher_.GetWindow(), nullptr);
  CMgrMainThreadTask owner(dispatcher_);
  owner.PostTask(log_.Task(1), 0, 0, 0, true);  // inline again, not sent to a dead window
  EXPECT_EQ(log_.tags(), std::vector<int>{1});
}

TEST_F(DispatcherTest, InterfaceTasksAndFailingTasks) {
  struct Call : IMainThreadCall {
    int Run(int32_t a, int32_t b, int32_t c) override {
      sum = a + b + c;
      return sum;
    }
    int sum = 0;
  };
  auto call = std::make_shared<Call>();
  dispatcher_.SetWindow(window_.hwnd());
  CMgrMainThreadTask owner(dispatcher_);
  owner.PostTask(call, 1, 2, 3, true);
  EXPECT_EQ(call->sum, 6);
  // The exception must stay inside the dispatcher: this call runs on the test's own thread, and an
  // escape would fail the test.
  owner.PostTask([](int32_t, int32_t, int32_t) -> int { throw 1; }, 0, 0, 0, true);
  // An empty function and a null call are accepted too, and must not stay behind as waiting.
  owner.PostTask(MainThreadTask::Function(), 0, 0, 0, true);
  owner.PostTask(std::shared_ptr<IMainThreadCall>(), 0, 0, 0, true);
  EXPECT_EQ(owner.GetWaitingCount(), 0u);
}

TEST_F(DispatcherTest, OwnerBookkeeping) {
  CMgrMainThreadTask a(dispatcher_);
  CMgrMainThreadTask b(dispatcher_);
  // Owner ids are consecutive and task ids come after them: if a is 5, b is 6, t1 is above 6 and
  // t2 is t1 + 1.
  EXPECT_EQ(b.GetId(), a.GetId() + 1);
  const int32_t t1 = a.PostTask(log_.Task(1), 0, 0, 0, false);
  const int32_t t2 = a.PostTask(log_.Task(2), 0, 0, 0, false);
  EXPECT_GT(t1, b.GetId());
  EXPECT_EQ(t2, t1 + 1);
  EXPECT_EQ(a.GetWaitingCount(), 2u);
  // Takes the task off the waiting list without running it; Finish below does the same for one
  // that never started.
  EXPECT_EQ(a.MarkRunning(t1), 0);
  EXPECT_FALSE(a.HasWaiting(t1));
  EXPECT_TRUE(a.HasWaiting(t2));
  EXPECT_TRUE(a.Finish(t2));
  EXPECT_EQ(a.GetWaitingCount(), 0u);
  a.PostTask(log_.Task(3), 0, 0, 0, false);
  EXPECT_TRUE(a.Clear());
  EXPECT_EQ(a.GetWaitingCount(), 0u);
  // Gives leftovers a real chance to run, so the empty log shows that they left the dispatcher's
  // queue too.
  dispatcher_.SetWindow(window_.hwnd());
  dispatcher_.FlushPending();
  PumpPending();
  EXPECT_EQ(log_.size(), 0u);  // cleared and finished tasks never run
}

}  // namespace
