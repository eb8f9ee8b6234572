/*
 * Pumps the calling thread's messages, offering each one to the registered filters before it is
 * translated and dispatched. Filters are held as plain pointers and not owned, so each must be
 * removed before it is destroyed. Quit sets a flag that stays set until Reset.
 */
#include "platform/kit/MessageLoop.h"

#include <algorithm>

namespace kit {

void SMessageLoop::AddMessageFilter(IMsgFilter* filter) {
  if (filter && !HasMessageFilter(filter)) filters_.push_back(filter);
}

bool SMessageLoop::RemoveMessageFilter(IMsgFilter* filter) {
  auto it = std::find(filters_.begin(), filters_.end(), filter);
  if (it == filters_.end()) return false;
  filters_.erase(it);
  return true;
}

bool SMessageLoop::HasMessageFilter(IMsgFilter* filter) const {
  return std::find(filters_.begin(), filters_.end(), filter) != filters_.end();
}

int SMessageLoop::Run(const std::function<void()>& onStart) {
  running_ = true;
  if (onStart) onStart();
  MSG msg{};
  while (!quit_) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (!got) {
      code_ = int(msg.wParam);
      if (nested_) PostQuitMessage(code_);
      break;
    }
    bool eaten = false;
    // A filter may remove itself (or another) while it runs.
    std::vector<IMsgFilter*> filters = filters_;
    // The newest filter goes first. The membership test skips a filter that was removed during
    // this pass, whose pointer may be dead.
    for (auto it = filters.rbegin(); it != filters.rend() && !eaten; ++it)
      if (HasMessageFilter(*it) && (*it)->PreTranslateMessage(&msg)) eaten = true;
    if (!eaten) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  running_ = false;
  return code_;
}

// Call it on the loop's own thread, since the wake-up goes to the calling thread.
void SMessageLoop::Quit(int code) {
  quit_ = true;
  code_ = code;
  // Wakes GetMessage so the loop sees the flag.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

}  // namespace kit
