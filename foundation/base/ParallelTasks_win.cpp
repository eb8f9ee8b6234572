#include "foundation/base/ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "foundation/base/Win32Thread.h"

namespace {

// A thread under Wine is dear to start (every DLL hears of it), so the
// helpers are started once and wait for work. The pool lives until the
// process ends (made with new, never destroyed: no Win32 at exit).
class WorkerPool {
 public:
  struct Job {
    const std::function<void(size_t)>* task = nullptr;
    size_t count = 0;
    std::atomic<size_t> next{0};
    size_t slots = 0;   // helpers still wanted; under the pool's lock
    size_t active = 0;  // helpers inside Drain; under the pool's lock
  };

  static WorkerPool& Get() {
    static WorkerPool* pool = new WorkerPool(ParallelWorkerCount() - 1);
    return *pool;
  }

  void Run(Job& job, size_t helpers) {
    Offer(job, helpers);
    // The caller works too, so a job ends even when every helper is busy.
    Drain(job);
    Withdraw(job);
  }

  // Queues the job for up to helpers helpers.
  void Offer(Job& job, size_t helpers) {
    {
      std::lock_guard<std::mutex> lock(lock_);
      job.slots = std::min(helpers, threads_);
      if (job.slots) queue_.push_back(&job);
    }
    work_.notify_all();
  }

  // No helper takes the job up any more; returns once those that did have
  // left it.
  void Withdraw(Job& job) {
    std::unique_lock<std::mutex> lock(lock_);
    queue_.erase(std::remove(queue_.begin(), queue_.end(), &job), queue_.end());
    done_.wait(lock, [&job] { return job.active == 0; });
  }

  // Returns once every helper has started (or failed to).
  void WaitStarted() {
    std::unique_lock<std::mutex> lock(lock_);
    done_.wait(lock, [this] { return arrived_ >= threads_; });
  }

 private:
  // Starting a thread takes milliseconds under Wine, so one helper starts
  // the others while the first job goes on without them.
  explicit WorkerPool(size_t threads) : threads_(threads) {
    if (threads == 0) return;
    HANDLE first = StartWin32Thread([this, threads] {
      for (size_t i = 1; i < threads; ++i) {
        if (HANDLE thread = StartWin32Thread([this] { Serve(); })) {
          CloseHandle(thread);
        } else {
          Arrived();  // counted as come, so nobody waits for it
        }
      }
      Serve();
    });
    if (first) {
      CloseHandle(first);
    } else {
      threads_ = 0;
    }
  }

  void Arrived() {
    {
      std::lock_guard<std::mutex> lock(lock_);
      ++arrived_;
    }
    done_.notify_all();
  }

  static void Drain(Job& job) {
    for (size_t i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1)) {
      try {
        (*job.task)(i);
      } catch (...) {
        // The task's own result says it failed.
      }
    }
  }

  void Serve() {
    Arrived();
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      work_.wait(lock, [this] { return !queue_.empty(); });
      Job* job = queue_.front();
      if (--job->slots == 0) queue_.pop_front();
      ++job->active;
      lock.unlock();
      Drain(*job);
      lock.lock();
      --job->active;
      done_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<Job*> queue_;
  size_t threads_ = 0;
  size_t arrived_ = 0;  // helpers started, or failed to; under the lock
};

}  // namespace

size_t ParallelWorkerCount() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return std::clamp<size_t>(info.dwNumberOfProcessors, 1, 8);
}

void StartParallelWorkers(bool wait) {
  WorkerPool& pool = WorkerPool::Get();
  if (wait) pool.WaitStarted();
}

struct ParallelHelpers::State {
  std::function<void(size_t)> task;
  WorkerPool::Job job;
  bool withdrawn = false;
};

ParallelHelpers::ParallelHelpers(size_t count, size_t helpers, std::function<void(size_t)> task)
    : state_(std::make_unique<State>()) {
  state_->task = std::move(task);
  state_->job.task = &state_->task;
  state_->job.count = count;
  if (count && helpers) {
    WorkerPool::Get().Offer(state_->job, std::min(helpers, count));
  } else {
    state_->withdrawn = true;
  }
}

ParallelHelpers::~ParallelHelpers() { Wait(); }

void ParallelHelpers::Wait() {
  if (state_->withdrawn) return;
  state_->withdrawn = true;
  WorkerPool::Get().Withdraw(state_->job);
}

void RunParallel(size_t count, size_t workers, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  WorkerPool::Job job;
  job.task = &task;
  job.count = count;
  workers = std::clamp<size_t>(workers, 1, count);
  if (workers == 1) {
    for (size_t i = 0; i < count; ++i) {
      try {
        task(i);
      } catch (...) {
      }
    }
    return;
  }
  WorkerPool::Get().Run(job, workers - 1);
}
