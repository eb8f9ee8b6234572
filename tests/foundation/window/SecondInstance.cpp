// A second program for the window tests, started by them with CreateProcessW:
//   second <mutex> <class> <title>  exit code 0 first instance, 1 already
//                                   running (the first one's window raised),
//                                   2 error
//   copydata <window>               sends a script record to the window
//                                   from a window of its own, with none
//                                   and naming the window itself as the
//                                   sender; exit code 1 when one was
//                                   accepted
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "foundation/window/CopyData.h"
#include "foundation/window/SingleExe.h"

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return 10;
  const std::u16string mode = argv[1];
  int code = 11;
  if (mode == u"second" && argc >= 5) {
    CSingleExe guard(argv[2], argv[3], argv[4]);
    guard.SetTimeout(10000);
    guard.Check();
    switch (guard.GetCheckResult()) {
      case CSingleExe::CheckResult::kFirstInstance:
        code = 0;
        break;
      case CSingleExe::CheckResult::kAlreadyRunning:
        code = 1;
        break;
      case CSingleExe::CheckResult::kError:
        code = 2;
        break;
    }
    guard.Uninit();
  } else if (mode == u"copydata") {
    INT_PTR value = 0;
    for (const char16_t* c = argv[2]; *c >= u'0' && *c <= u'9'; ++c) value = value * 10 + (*c - u'0');
    const HWND window = reinterpret_cast<HWND>(value);
    const CopyDataRecord record = MakeScriptRecord(kCopyDataCaptionScript, u"alert('from another process')");
    const HWND own = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool from_own = SendCopyData(record, window, own);
    const bool from_none = SendCopyData(record, window, nullptr);
    const bool as_receiver = SendCopyData(record, window, window);
    code = from_own || from_none || as_receiver ? 1 : 0;
    if (own) DestroyWindow(own);
  }
  LocalFree(argv);
  return code;
}
