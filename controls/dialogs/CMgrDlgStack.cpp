/*
 * Keeps the open dialogs in a vector, newest last, and ties the input state of the registered top
 * windows to whether that vector is empty. PushDialog disables those windows and PopDialog enables
 * them once the last dialog has gone, dropping the mask records of departed dialogs on the way.
 * Dialogs and windows are held as plain pointers and handles, so a dialog must be popped before it
 * is destroyed.
 */
#include "controls/dialogs/CMgrDlgStack.h"

#include <algorithm>

CMgrDlgStack& CMgrDlgStack::GetInstance() {
  static CMgrDlgStack* stack = new CMgrDlgStack();
  return *stack;
}

bool CMgrDlgStack::Contains(const IDlgRecall* dialog) const {
  return std::find(dialogs_.begin(), dialogs_.end(), dialog) != dialogs_.end();
}

int CMgrDlgStack::PushDialog(IDlgRecall* dialog) {
  if (dialog) dialogs_.push_back(dialog);
  if (!dialogs_.empty()) EnableTopWindows(false);
  return 101;
}

int CMgrDlgStack::PopDialog(IDlgRecall* dialog) {
  auto it = std::find(dialogs_.begin(), dialogs_.end(), dialog);
  if (!dialog || it == dialogs_.end()) return 100;
  std::vector<IDlgRecall*> above;
  if (popMode_ == 0) {
    // Copied before the erase, which invalidates it. Popping A from A, B, C closes C, then B.
    above.assign(it + 1, dialogs_.end());
    dialogs_.erase(it, dialogs_.end());
  } else {
    dialogs_.erase(it);
  }
  std::erase_if(covered_, [this](const auto& entry) { return !Contains(entry.first); });
  // The list is settled before any Close runs: a closing dialog pops itself
  // again and must find nothing to change.
  for (auto d = above.rbegin(); d != above.rend(); ++d) {
    HWND hwnd = (*d)->GetHwnd();
    if (hwnd && ::IsWindow(hwnd)) (*d)->Close();
  }
  // Checked after the Close calls, since one of them may have opened or removed dialogs.
  if (dialogs_.empty()) EnableTopWindows(true);
  return 100;
}

int CMgrDlgStack::PopDialogWithMode(IDlgRecall* dialog, int mode) {
  int saved = popMode_;
  popMode_ = mode;
  int result = PopDialog(dialog);
  popMode_ = saved;
  return result;
}

int CMgrDlgStack::CloseAll() {
  if (dialogs_.empty()) return 100;
  // Works on a copy because a Close can change dialogs_; Contains then skips dialogs that an
  // earlier Close already took out.
  std::vector<IDlgRecall*> open = dialogs_;
  for (auto d = open.rbegin(); d != open.rend(); ++d)
    if (Contains(*d)) (*d)->Close();
  return 101;
}

void CMgrDlgStack::AddTopWindow(HWND window, bool append) {
  if (std::find(topWindows_.begin(), topWindows_.end(), window) != topWindows_.end()) return;
  if (append) topWindows_.push_back(window);
  else topWindows_.insert(topWindows_.begin(), window);
  // A window registered while a dialog is open missed PushDialog's disabling, so it is disabled
  // here.
  if (!dialogs_.empty()) ::EnableWindow(window, FALSE);
}

void CMgrDlgStack::RemoveTopWindow(HWND window) {
  auto it = std::find(topWindows_.rbegin(), topWindows_.rend(), window);
  if (it == topWindows_.rend()) return;
  ::EnableWindow(window, TRUE);
  // A reverse iterator's base() lies one element further on, so the step by next makes it point at
  // the found window.
  topWindows_.erase(std::next(it).base());
}

int CMgrDlgStack::EnableTopWindows(bool enable) {
  for (HWND w : topWindows_) ::EnableWindow(w, enable ? TRUE : FALSE);
  return int(topWindows_.size());
}

namespace {
bool Usable(HWND hwnd) { return hwnd && ::IsWindowVisible(hwnd) && !::IsIconic(hwnd); }
}  // namespace

HWND CMgrDlgStack::GetParentWnd() const {
  for (auto d = dialogs_.rbegin(); d != dialogs_.rend(); ++d)
    if (HWND hwnd = (*d)->GetHwnd(); Usable(hwnd)) return hwnd;
  for (auto w = topWindows_.rbegin(); w != topWindows_.rend(); ++w)
    if (Usable(*w)) return *w;
  return ::GetDesktopWindow();
}

void CMgrDlgStack::SetCoveredWindow(IDlgRecall* dialog, HWND window) {
  if (Contains(dialog) && window) covered_.emplace_back(dialog, window);
}

bool CMgrDlgStack::IsCovered(HWND window) const {
  return window &&
         std::any_of(covered_.begin(), covered_.end(), [window](const auto& e) { return e.second == window; });
}

HWND CMgrDlgStack::GetShownTop() const {
  if (dialogs_.empty()) return nullptr;
  HWND hwnd = dialogs_.back()->GetHwnd();
  return Usable(hwnd) ? hwnd : nullptr;
}
