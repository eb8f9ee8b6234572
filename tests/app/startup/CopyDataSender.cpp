// A second program for the main window tests: sends the program's own
// script record to a window of the program under test, as any other process
// could.
//   copydata_sender <window> <id> <word>
// sends the record <id> with the script adStatus('<word>') from a window of
// its own, with none and naming the receiving window itself as the sender.
// Exit code 0 once sent (whatever the receiver answered), 10 for bad
// arguments.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "foundation/window/CopyData.h"

namespace {

INT_PTR Number(const char16_t* text) {
  INT_PTR value = 0;
  for (const char16_t* c = text; *c >= u'0' && *c <= u'9'; ++c) value = value * 10 + (*c - u'0');
  return value;
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 4) return 10;
  const HWND window = reinterpret_cast<HWND>(Number(argv[1]));
  const auto id = static_cast<int32_t>(Number(argv[2]));
  const CopyDataRecord record = MakeScriptRecord(id, u"adStatus('" + std::u16string(argv[3]) + u"')");
  const HWND own = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  SendCopyData(record, window, own);
  SendCopyData(record, window, nullptr);
  SendCopyData(record, window, window);
  if (own) DestroyWindow(own);
  LocalFree(argv);
  return 0;
}
