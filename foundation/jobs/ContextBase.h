// ContextBase: the state one job shares between the user-interface thread
// and the worker that runs it: a cancel request, the run state, the outcome
// and the weighted progress. Each job derives its own context from MsgContext.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/jobs/ProgressSteps.h"

class ContextBase {
 public:
  enum RunState : int32_t { kIdle = 0, kSubmitted = 1, kFinished = 2 };
  enum Outcome : int32_t { kSuccess = 0, kCancelled = 1, kFailed = 2 };

  ContextBase() = default;
  virtual ~ContextBase() = default;
  ContextBase(const ContextBase&) = delete;
  ContextBase& operator=(const ContextBase&) = delete;

  // Clears cancel, run state and outcome and sets the job's step weights;
  // called by the owner just before each submission. Refused (false, nothing
  // changed) while the job is submitted or running: a worker may be writing
  // the step list it would rebuild.
  [[nodiscard]] bool Reset(const std::vector<uint32_t>& weights);

  void SetRunState(int32_t state) { run_state_ = state; }
  int32_t GetRunState() const { return run_state_; }
  void SetOutcome(int32_t outcome) { outcome_ = outcome; }
  int32_t GetOutcome() const { return outcome_; }

  // Set by the owner to ask a running job to stop; the runnable polls it.
  std::atomic<bool> cancel{false};
  ProgressSteps progress;

 private:
  std::atomic<int32_t> run_state_{kIdle};
  std::atomic<int32_t> outcome_{kSuccess};
};
