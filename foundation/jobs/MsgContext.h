// MsgContext: a job context that also names the window told (message 11110)
// when the job's runnable has finished. That window is always the main window.
#pragma once

#include <windows.h>

#include "foundation/jobs/ContextBase.h"

class MsgContext : public ContextBase {
 public:
  explicit MsgContext(HWND window) : window_(window) {}
  ~MsgContext() override = default;

  HWND GetWindow() const { return window_; }

 private:
  const HWND window_;
};
