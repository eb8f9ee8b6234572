// What the progress-dialog tests share (the owner window is JobRunner's,
// which hands 11110 to the runnable manager as the main window does):
// workers held busy so a job stays queued, and a wait for a job's
// completion message that lets no message through.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "foundation/jobs/MsgContext.h"
#include "foundation/jobs/MsgRunnable.h"
#include "foundation/jobs/RunnableManager.h"
#include "tests/engine/jobs/JobRunner.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

// Waits until a completion message is queued for the window, without
// dispatching it (the dialog then still runs).
inline bool WaitForCompletion(HWND window, DWORD timeout_ms = 30000) {
  DWORD start = GetTickCount();
  MSG msg;
  while (!PeekMessageW(&msg, window, kRunnableFinishedMessage, kRunnableFinishedMessage, PM_NOREMOVE)) {
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(10);
  }
  return true;
}

// Keeps every pool worker busy until Release (or destruction).
class HeldWorkers {
 public:
  HeldWorkers() : gate_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    Gate() = gate_;
    Started() = 0;
    for (size_t i = 0; i < RunnableManager::kWorkerCount; ++i) {
      contexts_.push_back(std::make_unique<MsgContext>(owner_.hwnd()));
      EXPECT_TRUE(GetRunnableManager().SubmitRunnable<Blocker>(contexts_.back().get(),
                                                               [this](ContextBase*) { ++finished_; }));
    }
    // Every worker has taken its blocker before the test queues its job.
    EXPECT_TRUE(testsupport::PumpUntil([] { return Started() == int(RunnableManager::kWorkerCount); }, 10000));
  }
  ~HeldWorkers() {
    Release();
    testsupport::PumpUntil([this] { return finished_ == int(contexts_.size()); }, 30000);
    CloseHandle(gate_);
  }
  void Release() {
    if (released_) return;
    released_ = true;
    SetEvent(gate_);
  }

 private:
  class Blocker : public MsgRunnable {
   public:
    explicit Blocker(ContextBase* context) : MsgRunnable(context) {}
    void Run() override {
      ++Started();
      // Until Release, however long the test's steps take on a busy
      // machine: a worker let go early runs the job the test holds queued.
      WaitForSingleObject(Gate(), INFINITE);
    }
  };
  static HANDLE& Gate() {
    static HANDLE gate = nullptr;
    return gate;
  }
  static std::atomic<int>& Started() {
    static std::atomic<int> started{0};
    return started;
  }

  JobRunner owner_;
  HANDLE gate_;
  std::vector<std::unique_ptr<MsgContext>> contexts_;
  bool released_ = false;
  int finished_ = 0;
};
