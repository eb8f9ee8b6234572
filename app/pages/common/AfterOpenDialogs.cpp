#include "app/pages/common/AfterOpenDialogs.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "controls/dialogs/CMgrDlgStack.h"

namespace {

// A thread timer looks while tasks wait: it fires in every message loop,
// the open dialogs' modal loops among them.
constexpr UINT kLookEveryMs = 100;
UINT_PTR g_timer = 0;

std::vector<std::function<void()>>& Waiting() {
  static auto* tasks = new std::vector<std::function<void()>>;
  return *tasks;
}

void CALLBACK RunWaiting(HWND, UINT, UINT_PTR, DWORD) {
  if (!CMgrDlgStack::GetInstance().IsEmpty()) return;
  KillTimer(nullptr, g_timer);
  g_timer = 0;
  std::vector<std::function<void()>> tasks;
  tasks.swap(Waiting());
  for (size_t i = 0; i < tasks.size(); ++i) {
    // A task that opens a dialog leaves the rest for after it.
    if (!CMgrDlgStack::GetInstance().IsEmpty()) {
      for (size_t j = i; j < tasks.size(); ++j) RunAfterOpenDialogs(std::move(tasks[j]));
      return;
    }
    tasks[i]();
  }
}

}  // namespace

void RunAfterOpenDialogs(std::function<void()> task) {
  if (CMgrDlgStack::GetInstance().IsEmpty() && Waiting().empty()) {
    task();
    return;
  }
  Waiting().push_back(std::move(task));
  if (!g_timer) g_timer = SetTimer(nullptr, 0, kLookEveryMs, &RunWaiting);
}
