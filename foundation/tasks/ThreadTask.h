// threadtask: one Win32 worker thread around a packaged task, with a stop
// flag of the caller's that Stop sets before it waits. The download manager
// runs its dispatcher and every download on one.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>

#include "foundation/base/Win32Thread.h"

template <typename R>
class threadtask {
 public:
  threadtask() = default;
  explicit threadtask(std::function<R()> fn) { Install(std::move(fn)); }
  ~threadtask() { Stop(); }
  threadtask(const threadtask&) = delete;
  threadtask& operator=(const threadtask&) = delete;

  // Waits for a running thread (without setting the stop flag), then installs
  // the callable.
  void SetTask(std::function<R()> fn) {
    Join();
    Reset();
    Install(std::move(fn));
  }

  // The caller's flag, set by Stop and cleared by start.
  void SetStopFlag(std::atomic<bool>* flag) { stop_flag_ = flag; }

  // True when the thread runs (or was started now); false when no callable
  // is installed or it has already run. Throws when no thread can be made.
  bool start() {
    if (thread_ && WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT) return true;
    if (!task_ || started_) return false;
    SetStopFlags(false);
    // The thread holds the task too, so it outlives this object if need be.
    auto task = task_;
    DWORD id = 0;
    thread_ = StartWin32Thread([task] { (*task)(); }, &id);
    if (!thread_) throw std::runtime_error("threadtask<bool>::start");
    id_ = id;
    started_ = true;
    return true;
  }

  // True while the result is not ready after waiting up to ms.
  bool IsRunning(DWORD ms) {
    if (id_ == 0 || !future_.valid()) return false;
    return future_.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready;
  }

  // Sets the stop flag, waits for the thread and drops the task.
  void Stop() {
    SetStopFlags(true);
    const bool self = id_ != 0 && id_ == GetCurrentThreadId();
    Join();
    if (!self) Reset();
  }

  // Waits for the thread to end. On the thread itself, it is let go instead.
  void Join() {
    if (!thread_) return;
    if (id_ != GetCurrentThreadId()) WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }

  // The result once the thread is done (valid only after start).
  R Get() { return future_.get(); }
  bool HasResult() { return future_.valid(); }

  uint64_t GetThreadId() const { return id_; }

  void SetStopFlags(bool value) {
    if (stop_flag_) stop_flag_->store(value);
  }

 private:
  void Install(std::function<R()> fn) {
    if (!fn) return;
    task_ = std::make_shared<std::packaged_task<R()>>(std::move(fn));
    future_ = task_->get_future();
    started_ = false;
  }
  void Reset() {
    task_.reset();
    future_ = std::future<R>();
    stop_flag_ = nullptr;
    id_ = 0;
    started_ = false;
  }

  std::shared_ptr<std::packaged_task<R()>> task_;
  std::future<R> future_;
  HANDLE thread_ = nullptr;
  std::atomic<bool>* stop_flag_ = nullptr;
  DWORD id_ = 0;
  bool started_ = false;
};
