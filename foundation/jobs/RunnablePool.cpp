/*
 * Runs queued work on a set of worker threads. Push appends under the lock and wakes the workers,
 * and a worker loops, taking the front entry and running it unlocked. Stop sets the flag, wakes
 * the workers and joins them; the flag stays set, so runnables pushed later wait in the queue
 * until Start clears it.
 */
#include "foundation/jobs/RunnablePool.h"

#include "foundation/base/Win32Thread.h"
#include "foundation/jobs/IRunnable.h"

RunnablePool::RunnablePool(size_t threads) { Start(threads); }

RunnablePool::~RunnablePool() { Stop(); }

void RunnablePool::Start(size_t n) {
  // Old workers must be joined before the flag is cleared: one that had not yet seen it would go
  // back to waiting.
  if (!workers_.empty()) Stop();
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (HANDLE thread = StartWin32Thread([this] { WorkerLoop(); })) workers_.push_back(thread);
  }
}

void RunnablePool::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  for (HANDLE thread : workers_) JoinAndCloseThread(thread);
  workers_.clear();
}

void RunnablePool::Push(IRunnable* runnable) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back(runnable);
  }
  wake_.notify_all();
}

bool RunnablePool::Remove(IRunnable* runnable) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (*it == runnable) {
      queue_.erase(it);
      return true;
    }
  }
  return false;
}

void RunnablePool::WorkerLoop() {
  for (;;) {
    IRunnable* runnable = nullptr;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stop set and nothing left to run
      runnable = queue_.front();
      queue_.pop_front();
    }
    runnable->Execute();  // outside the lock
  }
}
