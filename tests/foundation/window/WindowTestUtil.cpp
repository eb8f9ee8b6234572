/*
 * Gives tests real windows whose messages they can intercept. The constructor hands its own
 * address to CreateWindowExW, WndProc stores it with the window at WM_NCCREATE, and later messages
 * use it to reach handler_ before DefWindowProcW. The destructor destroys the window.
 */
#include "tests/foundation/window/WindowTestUtil.h"

#include "tests/support/WinTestUtil.h"

namespace windowtest {

TopWindow::TopWindow(const std::u16string& window_class, const std::u16string& title, DWORD style, HWND parent) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = &TopWindow::WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = window_class.c_str();
  RegisterClassW(&wc);  // fails harmlessly when already registered
  hwnd_ = CreateWindowExW(0, window_class.c_str(), title.c_str(), style, 100, 100, 300, 200, parent, nullptr,
                          GetModuleHandleW(nullptr), this);
}

TopWindow::~TopWindow() {
  // Messages sent during destruction can still reach handler_, as members outlive this body.
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK TopWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TopWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE find no object and get the default handling.
  if (self && self->handler_) {
    LRESULT result = 0;
    if (self->handler_(msg, wp, lp, result)) return result;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int RunSecondProgram(const std::u16string& arguments, DWORD timeout_ms) {
  return testsupport::RunProgramBeside(u"second_instance.exe.so", arguments, timeout_ms);
}

}  // namespace windowtest
