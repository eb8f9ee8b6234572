#include "foundation/jobs/IRunnable.h"

#include "foundation/jobs/ContextBase.h"

void IRunnable::Execute() {
  try {
    Run();
  } catch (...) {
    if (context_) context_->SetOutcome(ContextBase::kFailed);
  }
  try {
    Notify();
  } catch (...) {
    // Nothing may reach the worker loop.
  }
}
