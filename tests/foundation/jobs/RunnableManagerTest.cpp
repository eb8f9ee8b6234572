/*
 * Runs real jobs through the shared manager and checks their whole course. A test submits a
 * context, a worker thread runs its function, and a finish message then comes to the fixture's
 * window, which hands it to the manager; that calls the completion callback on the test's own
 * thread. So nothing completes until the test pumps messages, and a context must stay alive until
 * its job is finished or taken out of the queue. Gates hold jobs at a known point, so that the
 * tests can look at the manager while jobs run or wait.
 */
#include "foundation/jobs/RunnableManager.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "foundation/jobs/MsgRunnable.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// A job whose work is a function, run on a worker.
class FnContext : public MsgContext {
 public:
  // The window is the one that gets the job's finish message.
  FnContext(HWND window, std::function<void(FnContext&)> work) : MsgContext(window), work(std::move(work)) {}
  std::function<void(FnContext&)> work;
  // Atomic because a worker writes it and the test's thread reads it.
  std::atomic<DWORD> worker_thread{0};
};

class FnRunnable : public MsgRunnable {
 public:
  // The cast gives null for another kind of context, and Run uses the pointer unchecked, so this
  // class is only for an FnContext.
  explicit FnRunnable(ContextBase* context) : MsgRunnable(context), context_(dynamic_cast<FnContext*>(context)) {}
  void Run() override {
    context_->worker_thread = GetCurrentThreadId();
    // Calling an empty function would throw and make the job count as failed.
    if (context_->work) context_->work(*context_);
  }

 private:
  FnContext* context_;
};

// A manual-reset event that a job waits on until the test lets it go.
class Gate {
 public:
  // With manual reset one Open lets every waiting job go, and later ones pass straight through.
  // The event starts closed.
  Gate() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Gate() { CloseHandle(event_); }
  void Open() { SetEvent(event_); }
  // The limit of 10 seconds keeps a failed test from holding a worker for ever.
  void Wait() { WaitForSingleObject(event_, 10000); }

 private:
  HANDLE event_;
};

class RunnableManagerTest : public ::testing::Test {
 protected:
  RunnableManagerTest()
      : window_([](UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
          // The manager sees each message first, and its answer goes back to the window.
          return GetRunnableManager().HandleMessage(nullptr, msg, wp, lp, result, 0);
        }) {}

  // This body runs before window_ is destroyed, so finish messages can still arrive while it
  // pumps.
  ~RunnableManagerTest() override {
    // Leave no job of this test behind for the next one.
    testsupport::PumpUntil([] { return GetRunnableManager().GetJobCount() == 0; });
  }

  // Without a function the job does nothing and just finishes. The test owns the context.
  std::unique_ptr<FnContext> MakeContext(std::function<void(FnContext&)> work = {}) {
    return std::make_unique<FnContext>(window_.hwnd(), std::move(work));
  }

  testsupport::MessageOnlyWindow window_;
  RunnableManager& manager_ = GetRunnableManager();
};

TEST_F(RunnableManagerTest, CompletionRunsOnTheUserInterfaceThread) {
  auto context = MakeContext([](FnContext& c) { c.SetOutcome(ContextBase::kSuccess); });
  const DWORD ui_thread = GetCurrentThreadId();
  // 0 is never the id of a thread, so it serves as "not called yet".
  DWORD callback_thread = 0;
  int run_state_in_callback = -1;
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(context.get(), [&](ContextBase* c) {
    callback_thread = GetCurrentThreadId();
    run_state_in_callback = c->GetRunState();
  }));
  // Holds even if the worker is already done, since the job is finished only when this thread
  // handles its message.
  EXPECT_EQ(context->GetRunState(), ContextBase::kSubmitted);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return callback_thread != 0; }));
  EXPECT_EQ(callback_thread, ui_thread);
  EXPECT_NE(context->worker_thread.load(), ui_thread);
  EXPECT_EQ(run_state_in_callback, ContextBase::kFinished);
  EXPECT_EQ(manager_.GetJobCount(), 0u);
}

TEST_F(RunnableManagerTest, RefusesNullAndListedContexts) {
  // The closed gate keeps the first job listed while the same context is submitted again.
  Gate gate;
  auto context = MakeContext([&](FnContext&) { gate.Wait(); });
  EXPECT_FALSE(manager_.SubmitRunnable<FnRunnable>(nullptr, {}));
  int callbacks = 0;
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(context.get(), [&](ContextBase*) { ++callbacks; }));
  EXPECT_FALSE(manager_.SubmitRunnable<FnRunnable>(context.get(), [&](ContextBase*) { ++callbacks; }));
  EXPECT_EQ(context->GetRunState(), ContextBase::kSubmitted);
  gate.Open();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return callbacks > 0; }));
  // Handles what is still in the queue, so that a wrong second callback would be counted below.
  testsupport::PumpPending();
  EXPECT_EQ(callbacks, 1);
}

TEST_F(RunnableManagerTest, ThreeRunAtOnceAndTheFourthWaits) {
  Gate gate;
  std::mutex order_lock;
  std::vector<int> start_order;
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  std::vector<std::unique_ptr<FnContext>> contexts;
  int finished = 0;
  for (int i = 0; i < 4; ++i) {
    // i is captured by value because the loop changes it before the worker reads it; the rest is
    // shared by reference and outlives the jobs.
    contexts.push_back(MakeContext([&, i](FnContext&) {
      {
        // Up to three workers add to the vector at the same time.
        std::lock_guard<std::mutex> guard(order_lock);
        start_order.push_back(i);
      }
      int now = ++running;
      int seen = peak.load();
      // Raises peak to now unless it is already as high. A failed exchange loads the new value
      // into seen: with now 2, if another worker has stored 3 meanwhile, seen becomes 3 and the
      // loop ends.
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {
      }
      gate.Wait();
      --running;
    }));
    ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(contexts.back().get(), [&](ContextBase*) { ++finished; }));
  }
  ASSERT_TRUE(testsupport::PumpUntil([&] { return running.load() == 3; }));
  // Three running jobs do not prove that a fourth stays out, so it gets time to start wrongly.
  Sleep(100);
  {
    std::lock_guard<std::mutex> guard(order_lock);
    EXPECT_EQ(start_order.size(), 3u);
  }
  gate.Open();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return finished == 4; }));
  EXPECT_EQ(peak.load(), 3);
  ASSERT_EQ(start_order.size(), 4u);
  // The first three start side by side and may be listed in any order among themselves; only the
  // fourth has a sure place.
  EXPECT_EQ(start_order.back(), 3);  // jobs start in submission order
}

// The job submitted first is held back, so the second one's message comes first. The manager must
// match a message to its job and not to the oldest in the list.
TEST_F(RunnableManagerTest, FinishMessagesInAnyOrderFindTheirOwnJob) {
  Gate first_gate;
  std::vector<ContextBase*> finished;
  auto first = MakeContext([&](FnContext&) { first_gate.Wait(); });
  auto second = MakeContext();
  auto record = [&](ContextBase* c) { finished.push_back(c); };
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(first.get(), record));
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(second.get(), record));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return finished.size() == 1; }));
  EXPECT_EQ(finished[0], second.get());
  EXPECT_EQ(first->GetRunState(), ContextBase::kSubmitted);
  first_gate.Open();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return finished.size() == 2; }));
  EXPECT_EQ(finished[1], first.get());
}

TEST_F(RunnableManagerTest, UnlistedFinishMessageChangesNothing) {
  auto context = MakeContext();
  // Made by hand and never submitted, so the manager does not have it in its list.
  FnRunnable stray(context.get());
  LRESULT result = 0;
  // The manager takes the message as its own kind and returns true, yet leaves the context idle.
  // Another message number gives false.
  EXPECT_TRUE(manager_.HandleMessage(nullptr, kRunnableFinishedMessage, 0, reinterpret_cast<LPARAM>(&stray), result));
  EXPECT_FALSE(manager_.HandleMessage(nullptr, WM_USER + 1, 0, 0, result));
  EXPECT_EQ(context->GetRunState(), ContextBase::kIdle);
}

TEST_F(RunnableManagerTest, CallbackCannotResubmitItsOwnContext) {
  auto context = MakeContext();
  // Starts as true, so that the false expected below can only come from the refused call.
  bool resubmitted = true;
  bool called = false;
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(context.get(), [&](ContextBase* c) {
    // The state is already finished here, but the job counts as listed until its callback returns.
    resubmitted = manager_.SubmitRunnable<FnRunnable>(c, {});
    called = true;
  }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return called; }));
  EXPECT_FALSE(resubmitted);
  // Once finished, the same context can run again.
  ASSERT_TRUE(context->Reset({1}));
  bool again = false;
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(context.get(), [&](ContextBase*) { again = true; }));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return again; }));
}

TEST_F(RunnableManagerTest, ResetIsRefusedWhileQueuedOrRunning) {
  Gate gate;
  std::vector<std::unique_ptr<FnContext>> contexts;
  std::atomic<int> started{0};
  int finished = 0;
  // Three fill the workers, the fourth waits in the queue.
  for (int i = 0; i < 4; ++i) {
    contexts.push_back(MakeContext([&](FnContext&) {
      ++started;
      gate.Wait();
    }));
    // Two steps now and three in the refused reset make a wrongly applied one visible.
    ASSERT_TRUE(contexts.back()->Reset({1, 1}));
    ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(contexts.back().get(), [&](ContextBase*) { ++finished; }));
  }
  ASSERT_TRUE(testsupport::PumpUntil([&] { return started.load() == 3; }));
  // The loop covers the three running jobs and the queued one alike. A refused reset must leave
  // steps, percent, cancel flag and run state as they were, because a worker may be using them.
  for (auto& context : contexts) {
    context->cancel = true;
    context->progress.SetCurrentPercent(40);
    EXPECT_FALSE(context->Reset({1, 1, 1}));
    EXPECT_EQ(context->progress.GetStepCount(), 2u);
    EXPECT_EQ(context->progress.GetCurrentPercent(), 40u);
    EXPECT_TRUE(context->cancel);
    EXPECT_EQ(context->GetRunState(), ContextBase::kSubmitted);
  }
  gate.Open();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return finished == 4; }));
  for (auto& context : contexts) {
    EXPECT_TRUE(context->Reset({1, 1, 1}));
    EXPECT_EQ(context->progress.GetStepCount(), 3u);
    EXPECT_FALSE(context->cancel);
  }
}

// What a cancel does depends on where the job is. A queued one is taken out, goes back to idle and
// never calls back. A running one only gets its cancel flag set, which its work must look at, and
// still finishes with a callback.
TEST_F(RunnableManagerTest, CancelQueuedRunningAndUnlistedJobs) {
  Gate gate;
  std::atomic<int> started{0};
  std::vector<std::unique_ptr<FnContext>> busy;
  int finished = 0;
  for (int i = 0; i < 3; ++i) {
    busy.push_back(MakeContext([&](FnContext&) {
      ++started;
      gate.Wait();
    }));
    ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(busy.back().get(), [&](ContextBase*) { ++finished; }));
  }
  ASSERT_TRUE(testsupport::PumpUntil([&] { return started.load() == 3; }));
  bool queued_ran = false;
  bool queued_callback = false;
  auto queued = MakeContext([&](FnContext&) { queued_ran = true; });
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(queued.get(), [&](ContextBase*) { queued_callback = true; }));
  EXPECT_TRUE(manager_.CancelJob(queued.get()));
  EXPECT_EQ(queued->GetRunState(), ContextBase::kIdle);
  EXPECT_FALSE(manager_.IsSubmitted(queued.get()));

  // False means only that the job was not taken out of the queue; the flag is set all the same.
  EXPECT_FALSE(manager_.CancelJob(busy[0].get()));
  EXPECT_TRUE(busy[0]->cancel);
  auto unlisted = MakeContext();
  EXPECT_FALSE(manager_.CancelJob(unlisted.get()));
  EXPECT_FALSE(manager_.CancelJob(nullptr));

  gate.Open();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return finished == 3; }));
  // Gives a job wrongly left in the queue time to run and report, now that the workers are free.
  Sleep(50);
  testsupport::PumpPending();
  EXPECT_FALSE(queued_ran);
  EXPECT_FALSE(queued_callback);
}

// An exception must not leave the worker's thread, as that would end the program. It becomes a
// failed outcome, and the callback runs as for any other job.
TEST_F(RunnableManagerTest, ExceptionInRunFailsTheJobAndStillCompletes) {
  auto context = MakeContext([](FnContext&) { throw std::runtime_error("broken input"); });
  bool called = false;
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(context.get(), [&](ContextBase*) { called = true; }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return called; }));
  EXPECT_EQ(context->GetOutcome(), ContextBase::kFailed);
  EXPECT_EQ(context->GetRunState(), ContextBase::kFinished);
}

TEST_F(RunnableManagerTest, JobWhosePostFailsStillFinishes) {
  // A window that is gone can take no 11110: the manager finishes the job
  // when it next handles a message.
  auto context = std::make_unique<FnContext>(nullptr, [](FnContext&) {});
  bool called = false;
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(context.get(), [&](ContextBase*) { called = true; }));
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    // Any message will do to make the manager look for finished jobs. One is posted in each round,
    // since the worker may not be done when the first is handled.
    PostMessageW(window_.hwnd(), WM_USER + 7, 0, 0);
    return called;
  }));
  EXPECT_EQ(context->GetRunState(), ContextBase::kFinished);
}

// The second job is held until the first one's callback opens its gate, so its finish message is
// handled inside that callback. The manager must therefore allow HandleMessage to be entered again
// while a callback runs.
TEST_F(RunnableManagerTest, NestedPumpInACallbackFinishesOtherJobs) {
  Gate second_gate;
  auto first = MakeContext();
  auto second = MakeContext([&](FnContext&) { second_gate.Wait(); });
  // Only callbacks touch this, all on the test's thread, so it needs no lock.
  std::vector<std::string> events;
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(second.get(), [&](ContextBase*) { events.push_back("second"); }));
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(first.get(), [&](ContextBase*) {
    events.push_back("first-begin");
    second_gate.Open();
    // A modal dialog's loop inside the callback.
    testsupport::PumpUntil([&] { return events.size() == 2; });
    events.push_back("first-end");
  }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return events.size() == 3; }));
  EXPECT_EQ(events, (std::vector<std::string>{"first-begin", "second", "first-end"}));
  EXPECT_EQ(manager_.GetJobCount(), 0u);
  EXPECT_EQ(first->GetRunState(), ContextBase::kFinished);
  EXPECT_EQ(second->GetRunState(), ContextBase::kFinished);
}

TEST_F(RunnableManagerTest, WorkerReportsProgressSeenByTheUserInterface) {
  Gate gate;
  auto context = MakeContext([&](FnContext& c) {
    c.progress.SetCurrentPercent(50);
    // Without this stop the job could reach 100 before the test's thread ever sees 50.
    gate.Wait();
    c.progress.SetCurrentPercent(100);
  });
  ASSERT_TRUE(context->Reset({1}));
  bool done = false;
  ASSERT_TRUE(manager_.SubmitRunnable<FnRunnable>(context.get(), [&](ContextBase*) { done = true; }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return context->progress.GetTotalPercent() == 50; }));
  gate.Open();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return done; }));
  EXPECT_EQ(context->progress.GetTotalPercent(), 100u);
}

}  // namespace
