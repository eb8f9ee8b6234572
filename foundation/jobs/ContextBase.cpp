/*
 * Readies a context for its next submission, refusing while one is pending.
 */
#include "foundation/jobs/ContextBase.h"

bool ContextBase::Reset(const std::vector<uint32_t>& weights) {
  if (run_state_ == kSubmitted) return false;
  cancel = false;
  run_state_ = kIdle;
  outcome_ = kSuccess;
  progress.SetWeights(weights);
  return true;
}
