/*
 * Registers a window class and makes a message-only window of it, which is not shown and gets no
 * broadcast messages.
 */
#include "platform/modules/node/MessageWindow.h"

namespace node {

HWND MakeMessageWindow(const char16_t* class_name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name;
  // A repeated call finds the class already registered and goes on; the window then uses the
  // procedure registered first.
  if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  return CreateWindowExW(0, class_name, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace node
