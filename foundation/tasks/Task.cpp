/*
 * Lets a task's Run sleep through a pause until it is resumed or stopped, and owns the worker's
 * thread handle.
 */
#include "foundation/tasks/Task.h"

ITask::~ITask() { SetThreadHandle(nullptr); }

bool ITask::StopEx(int32_t) { return true; }

bool ITask::WaitWhilePaused() {
  std::unique_lock<std::mutex> lock(lock_);
  changed_.wait(lock, [this] { return !HasState(kPaused) || HasAnyState(kStopRequested | kStopped); });
  return !HasAnyState(kStopRequested | kStopped);
}

// Passing through the lock keeps a waiter between its check and its sleep from missing the
// wake-up.
void ITask::NotifyStateChanged() {
  { std::lock_guard<std::mutex> guard(lock_); }
  changed_.notify_all();
}

void ITask::SetThreadHandle(HANDLE thread) {
  if (thread_) CloseHandle(thread_);
  thread_ = thread;
}
