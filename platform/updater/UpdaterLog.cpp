/*
 * Appends one timestamped UTF-8 line per call, opening and closing the file each time; with no
 * path, or when the file cannot be opened, the line is dropped.
 */
#include "platform/updater/UpdaterLog.h"

#include <windows.h>

#include "foundation/text/FormatString.h"
#include "foundation/text/StringConvert.h"

void CUpdaterLog::Write(const std::u16string& line) {
  if (path_.empty()) return;
  SYSTEMTIME t;
  GetLocalTime(&t);
  std::string text = Unicode2Utf8Str(FormatString(u"%.4d-%.2d-%.2d %.2d:%.2d:%.2d ", int(t.wYear), int(t.wMonth),
                                                  int(t.wDay), int(t.wHour), int(t.wMinute), int(t.wSecond)) +
                                     line + u"\r\n");
  // FILE_APPEND_DATA alone makes each write land at the file's end.
  HANDLE file = CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(file);
}
