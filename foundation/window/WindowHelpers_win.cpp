/*
 * Finds, raises, places and reads windows through Win32 calls that also work on windows of other
 * processes. Finding and waiting are polling loops on the calling thread, so that thread is
 * blocked until an answer or the time-out. The raising functions build on ForceForegroundWindow,
 * which rejects null and dead handles, and the text functions give an empty string on failure.
 */
#include "foundation/window/WindowHelpers.h"

#include "foundation/text/StringConvert.h"

namespace {

const char16_t* OrNull(const std::u16string& text) { return text.empty() ? nullptr : text.c_str(); }

bool PlaceAfter(HWND window, HWND insert_after) {
  // The zero position and size are ignored because of the two flags; only the z-order changes.
  return SetWindowPos(window, insert_after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE) != FALSE;
}

}  // namespace

bool ForceForegroundWindow(HWND window) {
  if (!window || !IsWindow(window)) return false;
  ShowWindow(window, SW_SHOW);
  // SendMessageW returns only after the window has handled the restore, so it is no longer waiting
  // to be restored when the foreground changes below.
  if (IsIconic(window)) SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  const DWORD mine = GetCurrentThreadId();
  HWND foreground = GetForegroundWindow();
  const DWORD theirs = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
  // Without a foreground window, or with one of this thread's own, there is no other input queue
  // to attach to.
  if (theirs == 0 || theirs == mine) return SetForegroundWindow(window) != FALSE;
  // Windows limits which threads may change the foreground; sharing the foreground thread's input
  // state for the length of the call helps the request through.
  const bool attached = AttachThreadInput(mine, theirs, TRUE) != FALSE;
  const bool set = SetForegroundWindow(window) != FALSE;
  if (!attached) return set;
  return AttachThreadInput(mine, theirs, FALSE) != FALSE;
}

bool BringWindowToFront(HWND window, HWND insert_after) {
  const bool raised = ForceForegroundWindow(window);
  // PlaceAfter stands first so that the z-order is changed even when raising failed; true needs
  // both.
  return PlaceAfter(window, insert_after) && raised;
}

bool ActivateAndWait(HWND window, HWND insert_after, DWORD timeout_ms, const std::atomic<bool>* cancel) {
  if (!window || !IsWindow(window)) return false;
  ShowWindow(window, SW_RESTORE);
  ShowWindow(window, SW_SHOW);
  ForceForegroundWindow(window);
  PlaceAfter(window, insert_after);
  if (timeout_ms == 0) return GetForegroundWindow() == window;
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (GetForegroundWindow() == window) return true;
    // Checked after the look at the foreground window, so a window that arrives just at the
    // deadline still counts.
    if (GetTickCount64() - start >= timeout_ms) return false;
    if (cancel && cancel->load()) return false;
    // A short sleep rather than a spin: the answer comes from another thread.
    Sleep(1);
  }
}

HWND FindWindowByNames(const std::u16string& window_class, const std::u16string& title) {
  return FindWindowW(OrNull(window_class), OrNull(title));
}

HWND FindWindowPolling(const std::u16string& window_class, const std::u16string& title, DWORD timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (HWND found = FindWindowByNames(window_class, title)) return found;
    // The time is checked after each look, so time-out 0 means exactly one look. With 250 the
    // looks come at about 0, 100, 200 and 300 ms, and the last one ends the wait.
    if (GetTickCount64() - start >= timeout_ms) return nullptr;
    Sleep(100);
  }
}

bool FindAndActivateWindow(const std::u16string& window_class, const std::u16string& title, DWORD timeout_ms) {
  HWND found = FindWindowPolling(window_class, title, timeout_ms);
  return found && ForceForegroundWindow(found);
}

void CenterWindowOn(HWND reference, HWND window, bool asynchronous) {
  RECT ref;
  RECT own;
  if (!GetWindowRect(reference, &ref) || !GetWindowRect(window, &own)) return;
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  // Screen coordinates: a reference from 100 to 500 and a window 200 wide give 100 + 200 - 100 =
  // 200, so the window spans 200 to 400 around the centre 300.
  int x = ref.left + (ref.right - ref.left) / 2 - width / 2;
  int y = ref.top + (ref.bottom - ref.top) / 2 - height / 2;
  // A child is placed in its parent's client coordinates.
  if (HWND parent = GetAncestor(window, GA_PARENT); parent && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
    POINT point = {x, y};
    ScreenToClient(parent, &point);
    x = point.x;
    y = point.y;
  }
  UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (asynchronous) flags |= SWP_ASYNCWINDOWPOS;
  SetWindowPos(window, nullptr, x, y, 0, 0, flags);
}

void SetParentIfDifferent(HWND window, HWND parent) {
  if (window && GetParent(window) != parent) SetParent(window, parent);
}

void HideWindowMinimized(HWND window) {
  // Minimised before it is hidden, so a later ForceForegroundWindow finds it iconic and restores
  // it.
  ShowWindow(window, SW_MINIMIZE);
  ShowWindow(window, SW_HIDE);
}

std::u16string GetWindowClassName(HWND window) {
  if (!window) return {};
  char16_t buffer[260] = {};
  const int n = GetClassNameW(window, buffer, 260);
  return n > 0 ? std::u16string(buffer, n) : std::u16string();
}

std::string GetWindowClassNameA(HWND window) { return W2Acsi(GetWindowClassName(window)); }

std::u16string GetWindowTextW260(HWND window) {
  if (!window) return {};
  char16_t buffer[260] = {};
  const int n = GetWindowTextW(window, buffer, 260);
  return n > 0 ? std::u16string(buffer, n) : std::u16string();
}

std::string GetWindowTextA260(HWND window) { return W2Acsi(GetWindowTextW260(window)); }

std::u16string GetWindowTextTimeout(HWND window, UINT timeout_ms) {
  if (!window) return {};
  char16_t buffer[260] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 260, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, timeout_ms,
                           &copied)) {
    return {};
  }
  // The count comes from the other window's answer, so it is capped at 259 to keep the read inside
  // the buffer and off the terminator's place.
  const size_t n = copied < 260 ? static_cast<size_t>(copied) : 259;
  return std::u16string(buffer, n);
}
