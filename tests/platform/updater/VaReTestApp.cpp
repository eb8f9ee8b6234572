// Stands in for the program the updater starts again: notes each start in
// "started.txt" beside itself, then comes up as a program does, with a
// window titled with its folder, until it is closed (a minute at most). A file beside it makes it
// one that does not come up: "ends-at-once.txt" ends it at once,
// "no-window.txt" keeps it running without a window.
#include <windows.h>

#include <string>

namespace {

const char16_t kClass[] = u"ZavroVaReTestApp";
constexpr UINT kLifetimeMs = 60000;

bool Beside(const std::u16string& folder, const char16_t* name) {
  return GetFileAttributesW((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY || msg == WM_TIMER) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int main() {
  char16_t self[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::u16string folder(self, n < MAX_PATH ? n : 0);
  folder = folder.substr(0, folder.find_last_of(u"\\/") + 1);
  HANDLE file = CreateFileW((folder + u"started.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  const std::string line = "started " + std::to_string(GetCurrentProcessId()) + "\n";
  WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
  CloseHandle(file);
  if (Beside(folder, u"ends-at-once.txt")) return 3;
  if (Beside(folder, u"no-window.txt")) {
    Sleep(kLifetimeMs);
    return 4;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, kClass, folder.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                wc.hInstance, nullptr);
  if (!window) return 2;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetTimer(window, 1, kLifetimeMs, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
