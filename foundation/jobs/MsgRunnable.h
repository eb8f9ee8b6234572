// MsgRunnable: a runnable whose notification posts message 11110 with itself
// to its context's window. Every conversion runnable derives from it.
#pragma once

#include <windows.h>

#include "foundation/jobs/IRunnable.h"
#include "foundation/jobs/MsgContext.h"

// The completion message: wParam 0, lParam the finished runnable.
constexpr UINT kRunnableFinishedMessage = 11110;

class MsgRunnable : public IRunnable {
 public:
  explicit MsgRunnable(ContextBase* context) : IRunnable(context) {}
  ~MsgRunnable() override = default;

  // Posts 11110; a post that keeps failing hands the runnable to the
  // manager, which finishes it on the user-interface thread all the same.
  void Notify() override;
};
