// ITask: a named, long-running piece of work run by CMgrThreadTask on one of
// its worker threads. Its state is a set of bits the manager drives.
//
// Pausing is cooperative: a paused task's thread is never suspended from the
// outside (it might hold a lock or be inside the allocator). A task that
// wants to honour pauses calls WaitWhilePaused at safe points of its Run.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class ITask {
 public:
  enum StateBits : int32_t {
    kQueued = 1,
    kStarted = 2,
    kStopRequested = 4,
    kStopped = 8,
    kPauseRequested = 16,
    kPaused = 32,
    kResumeRequested = 64,
    kResumed = 128,
  };

  ITask() = default;
  virtual ~ITask();
  ITask(const ITask&) = delete;
  ITask& operator=(const ITask&) = delete;

  // The work, on a worker thread; the result is not used by the manager.
  virtual bool Run() = 0;
  // Asks running work to end. Called from another thread while Run runs.
  virtual bool Stop() = 0;
  // Asks the work to end with a caller's code.
  virtual bool StopEx(int32_t code);

  bool HasState(int32_t bits) const { return (state_.load() & bits) == bits; }
  bool HasAnyState(int32_t bits) const { return (state_.load() & bits) != 0; }
  void AddState(int32_t bits) { state_.fetch_or(bits); }
  void RemoveState(int32_t bits) { state_.fetch_and(~bits); }
  int32_t GetState() const { return state_.load(); }
  void SetState(int32_t bits) { state_.store(bits); }

  // Blocks while the task is paused. Returns false once a stop was asked or
  // delivered, so the caller can leave its Run.
  bool WaitWhilePaused();

  // The manager's side: the lock that guards read-modify-write sequences on
  // the bits, and the wake-up of WaitWhilePaused after a change.
  std::mutex& StateLock() { return lock_; }
  void NotifyStateChanged();

  // The worker thread that runs the task (a real handle, owned), or null.
  void SetThreadHandle(HANDLE thread);
  HANDLE GetThreadHandle() const { return thread_; }

 protected:
  bool flag_ = false;  // free for subclasses

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::atomic<int32_t> state_{kQueued};
  HANDLE thread_ = nullptr;
};
