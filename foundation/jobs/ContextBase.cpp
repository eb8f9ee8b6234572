#include "foundation/jobs/ContextBase.h"

void ContextBase::Reset(const std::vector<uint32_t>& weights) {
  cancel = false;
  run_state_ = kIdle;
  outcome_ = kSuccess;
  progress.SetWeights(weights);
}
