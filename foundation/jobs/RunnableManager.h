// RunnableManager: owns the process-wide runnable pool and the submitted jobs
// (context, runnable, completion callback). Jobs are submitted, cancelled and
// finished on the user-interface thread only; workers report back through
// message 11110, which the main window's message map hands to HandleMessage.
#pragma once

#include <windows.h>

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/jobs/ContextBase.h"
#include "foundation/jobs/IRunnable.h"
#include "foundation/jobs/RunnablePool.h"

class RunnableManager {
 public:
  using Callback = std::function<void(ContextBase*)>;
  static constexpr size_t kWorkerCount = 3;

  RunnableManager();
  ~RunnableManager();
  RunnableManager(const RunnableManager&) = delete;
  RunnableManager& operator=(const RunnableManager&) = delete;

  // Makes a T for the context and queues it; false for a null context or one
  // that is already submitted (then nothing is made and the context is left
  // as it is).
  template <typename T>
  bool SubmitRunnable(ContextBase* context, Callback callback) {
    if (!context || IsSubmitted(context)) return false;
    return Enqueue(context, std::make_unique<T>(context), std::move(callback));
  }

  // A queued job is taken off the queue and deleted without a callback
  // (true; its context goes back to run state 0). A running job only gets its
  // cancel flag set (false) and finishes through the normal path.
  bool CancelJob(ContextBase* context);
  // CancelJob for every job: queued ones are dropped, running ones asked to
  // stop. Program tear-down calls it before Shutdown, so only the jobs that
  // already run are waited for, and each of them stops at its next check.
  void CancelAll();

  // Handles 11110 (true); anything else is not ours (false). Runnables whose
  // message could not be posted are finished here as well.
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result, DWORD map_id = 0);

  // On the user-interface thread: run state 2, the callback, then the
  // runnable is deleted and its job forgotten. Unknown runnables are ignored.
  void OnRunnableFinished(IRunnable* runnable);

  // From a worker whose completion message could not be posted.
  void AddUndelivered(IRunnable* runnable);
  // Finishes every runnable handed to AddUndelivered; user-interface thread.
  void FinishUndelivered();

  // Stops the pool (queued runnables still run) and forgets every job.
  void Shutdown();

  bool IsSubmitted(const ContextBase* context) const;
  size_t GetJobCount() const { return jobs_.size(); }
  RunnablePool& GetPool() { return pool_; }

 private:
  struct JobEntry {
    ContextBase* context;
    IRunnable* runnable;
    Callback callback;
    bool finishing;  // its callback is running (a nested loop may see it again)
  };

  bool Enqueue(ContextBase* context, std::unique_ptr<IRunnable> runnable, Callback callback);

  std::list<JobEntry> jobs_;
  std::mutex undelivered_lock_;
  std::vector<IRunnable*> undelivered_;
  RunnablePool pool_;  // last: stopped (and drained) before the rest goes
};

// The process-wide manager, made on first use.
RunnableManager& GetRunnableManager();
// The manager when it has been made, else null (its pool starts with it, so
// callers that only pass messages on do not start it).
RunnableManager* FindRunnableManager();
// Program tear-down: stops the process-wide pool after its queue has run.
void ShutdownRunnableManager();
