/*
 * Reads the system's local clock once, so all seven parts handed to FormatString belong to one
 * moment.
 */
#include "foundation/text/TimeText.h"

#include <windows.h>

#include "foundation/text/FormatString.h"

std::u16string FormatLocalTime(LocalTimeFormat format) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return FormatString(format, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                      now.wMilliseconds);
}
