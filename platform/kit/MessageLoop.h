// Message loops with message filters. The application's loop runs until
// WM_QUIT; every modal dialog runs its own nested loop until its EndDialog,
// dispatching everything else (posted messages for the main window keep
// arriving). A WM_QUIT seen by a nested loop ends it and is posted again for
// the loop beneath.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace kit {

class IMsgFilter {
 public:
  virtual ~IMsgFilter() = default;
  // True when the message was consumed and must not be dispatched.
  virtual BOOL PreTranslateMessage(MSG* msg) = 0;
};

class SMessageLoop {
 public:
  explicit SMessageLoop(bool nested = false) : nested_(nested) {}
  void AddMessageFilter(IMsgFilter* filter);
  bool RemoveMessageFilter(IMsgFilter* filter);
  bool HasMessageFilter(IMsgFilter* filter) const;
  size_t FilterCount() const { return filters_.size(); }

  // Runs until WM_QUIT (its code is returned) or Quit. onStart runs once the
  // loop is running, before its first message.
  int Run(const std::function<void()>& onStart = {});
  // Ends the loop after the message being handled; safe before Run starts.
  void Quit(int code = 0);
  bool IsRunning() const { return running_; }
  bool QuitRequested() const { return quit_; }
  // Clears a previous Quit so the loop can run again.
  void Reset() { quit_ = false; }

 private:
  bool nested_;
  bool running_ = false;
  bool quit_ = false;
  int code_ = 0;
  std::vector<IMsgFilter*> filters_;
};

}  // namespace kit
