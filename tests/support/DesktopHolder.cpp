// Holds a test run's Wine desktop from the start of the run's Wine server to
// its end. A desktop is started for the first program that asks for one; if
// that program ends before the desktop's explorer is up (a short console
// program on a busy machine), the desktop is left with no display driver for
// as long as anything holds it, and every window of every later program fails.
// Started first, this program is the one the explorer comes up for, and it
// stays, so the desktop never goes and is never started again mid-run.
//
// desktop_holder <file>: writes "ready" to <file> once a window of its own
// exists and the screen can be read, or what is wrong; then waits (pumping
// its messages, so nothing sent to every window waits on it) until the
// server ends it.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

bool WriteAnswer(const char16_t* path, const std::string& text) {
  const std::u16string temp = std::u16string(path) + u".tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool written = WriteFile(file, text.data(), DWORD(text.size()), &done, nullptr) && done == text.size();
  CloseHandle(file);
  // Whole or not at all: the script polls for the file.
  return written && MoveFileExW(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING);
}

// Whether the screen can be copied: it cannot without a display driver.
bool ScreenReadable() {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  HGDIOBJ old = SelectObject(mem, bitmap);
  const bool copied = BitBlt(mem, 0, 0, 4, 4, screen, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return copied;
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) return 2;
  const char16_t* answer = argv[1];
  // Hidden: no test ever finds it among the windows it looks for.
  HWND window =
      CreateWindowExW(0, u"STATIC", u"zavro desktop holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!window) {
    WriteAnswer(answer, "no window could be made: the desktop has no display driver (is the X display up?)\n");
    return 1;
  }
  if (!ScreenReadable()) {
    WriteAnswer(answer, "the screen cannot be read: the desktop has no display driver\n");
    return 1;
  }
  if (!WriteAnswer(answer, "ready\n")) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
