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

#include <string_view>

#include "foundation/files/FileHelpers.h"
#include "tests/support/kit/ScreenCapture.h"

namespace {

// Whole or not at all: the script polls for the file.
bool Answer(const char16_t* path, std::string_view text) { return WriteBytesToFile(path, text.data(), text.size()); }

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
    Answer(answer, "no window could be made: the desktop has no display driver (is the X display up?)\n");
    return 1;
  }
  // Without a display driver the screen cannot be copied.
  if (!CaptureScreenRect(RECT{0, 0, 4, 4})) {
    Answer(answer, "the screen cannot be read: the desktop has no display driver\n");
    return 1;
  }
  if (!Answer(answer, "ready\n")) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
