// RunnablePool: worker threads (Win32 threads) over one FIFO queue guarded by
// a mutex and a condition variable, with a stop flag. Workers drain the queue
// before they stop. The pool never owns or deletes a runnable.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

class IRunnable;

class RunnablePool {
 public:
  explicit RunnablePool(size_t threads);
  ~RunnablePool();
  RunnablePool(const RunnablePool&) = delete;
  RunnablePool& operator=(const RunnablePool&) = delete;

  // Stops running workers first, then starts n new ones.
  void Start(size_t n);
  // Sets the stop flag, wakes all workers and joins them; queued runnables
  // are run before the workers end.
  void Stop();
  void Push(IRunnable* runnable);
  // Takes the runnable off the queue; false when it is not queued (a worker
  // has it already).
  bool Remove(IRunnable* runnable);
  size_t GetThreadCount() const { return workers_.size(); }

 private:
  void WorkerLoop();

  std::vector<HANDLE> workers_;
  std::deque<IRunnable*> queue_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
};
