// Rescales a host window when its monitor's DPI changes (WM_DPICHANGED):
// the layout scale follows the new DPI and the window takes the rectangle
// the system suggests. Mix into a host and call ProcessDpiMessage from its
// message map.
#pragma once

#include <windows.h>

namespace kit {

constexpr UINT kWmDpiChanged = 0x02E0;

template <typename T>
class SDpiHandler {
 public:
  BOOL ProcessDpiMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != kWmDpiChanged) return FALSE;
    int dpi = LOWORD(wp);
    if (dpi > 0) static_cast<T*>(this)->SetScale(MulDiv(dpi, 100, 96));
    if (const RECT* rc = reinterpret_cast<const RECT*>(lp))
      SetWindowPos(hwnd, nullptr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    result = 0;
    return TRUE;
  }
};

}  // namespace kit
