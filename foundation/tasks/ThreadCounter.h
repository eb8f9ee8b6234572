// CThreadCounter: how many worker threads a task manager has, how many of
// them are active (not paused), and how many may be active at once.
#pragma once

#include <atomic>
#include <mutex>

#include "foundation/base/StateUtil.h"

class CThreadCounter {
 public:
  // Bits of the answers of the worker and pause operations.
  static constexpr int32_t kNoActive = 1;   // active count is 0 or less
  static constexpr int32_t kNoThreads = 2;  // thread count is 0 or less

  void SetMax(int n);
  int GetMax();
  bool IsFull();
  bool IsOverFull();
  int GetActive();
  int GetThreads();
  int GetSuspended();
  bool HasActive();
  CStateUtil OnWorkerStart();
  CStateUtil OnWorkerExit();
  CStateUtil OnThreadResumed();
  CStateUtil OnThreadSuspended();
  void IncActive();
  void DecActive();

 private:
  CStateUtil Answer();

  std::mutex lock_;
  std::atomic<int> threads_{0};
  std::atomic<int> active_{0};
  std::atomic<int> max_{1};
};
