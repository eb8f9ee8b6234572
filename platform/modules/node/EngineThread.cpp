/*
 * Runs posted work in order on one thread: Post queues under the mutex and wakes Run, which takes
 * one piece at a time until Cancel sets stopping_, a flag that is not reset.
 */
#include "platform/modules/node/EngineThread.h"

#include "foundation/base/Win32Thread.h"

namespace node {

bool EngineThread::Start() {
  if (thread_) return true;
  thread_ = StartWin32Thread([this] { Run(); });
  return thread_ != nullptr;
}

void EngineThread::Post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    work_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void EngineThread::Cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    work_.clear();
  }
  wake_.notify_one();
}

void EngineThread::Stop() {
  Cancel();
  JoinAndCloseThread(thread_);
  thread_ = nullptr;
}

void EngineThread::Run() {
  while (true) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
      if (stopping_) return;
      work = std::move(work_.front());
      work_.pop_front();
    }
    // Runs with the mutex released, so the work may itself call Post and other threads are not
    // held up.
    work();
  }
}

}  // namespace node
