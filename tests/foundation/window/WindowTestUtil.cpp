#include "tests/foundation/window/WindowTestUtil.h"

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
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK TopWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TopWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->handler_) {
    LRESULT result = 0;
    if (self->handler_(msg, wp, lp, result)) return result;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int RunSecondProgram(const std::u16string& arguments, DWORD timeout_ms) {
  char16_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::u16string program = self;
  program = program.substr(0, program.find_last_of(u"\\/") + 1) + u"second_instance.exe.so";
  std::u16string command = u"\"" + program + u"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return -1;
  }
  CloseHandle(process.hThread);
  const ULONGLONG start = GetTickCount64();
  int code = -1;
  for (;;) {
    // Pumping: the second program sends messages to our windows and waits.
    const DWORD wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 50, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0) {
      DWORD exit_code = 0;
      GetExitCodeProcess(process.hProcess, &exit_code);
      code = static_cast<int>(exit_code);
      break;
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (GetTickCount64() - start > timeout_ms) {
      TerminateProcess(process.hProcess, 99);
      WaitForSingleObject(process.hProcess, 5000);
      break;
    }
  }
  CloseHandle(process.hProcess);
  return code;
}

}  // namespace windowtest
