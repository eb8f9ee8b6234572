// The window procedure's edge shared by the kit's native windows (host
// windows, simple windows): the object behind a handle, stored from the
// creation parameter at WM_NCCREATE, a message map that no exception
// leaves, and the handle forgotten after WM_NCDESTROY before the object's
// final message (which may delete the object).
#pragma once

#include <windows.h>

namespace kit {

template <typename T>
T* WindowObjectOf(HWND hwnd, UINT msg, LPARAM lp) {
  if (msg != WM_NCCREATE) return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  T* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
  self->m_hWnd = hwnd;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  return self;
}

// map() returns whether it handled the message; unhandled messages (and
// those whose map threw) go to DefWindowProcW.
template <typename Map>
LRESULT RunWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Map&& map) {
  LRESULT result = 0;
  BOOL handled = FALSE;
  try {
    handled = map(result);
  } catch (...) {
    handled = FALSE;  // never let an exception cross the window procedure
  }
  return handled ? result : DefWindowProcW(hwnd, msg, wp, lp);
}

// After WM_NCDESTROY; finalMessage may delete self.
template <typename T, typename Final>
void ForgetWindow(HWND hwnd, T* self, Final&& finalMessage) {
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  self->m_hWnd = nullptr;
  try {
    finalMessage();
  } catch (...) {
  }
}

}  // namespace kit
