/*
 * Turns millisecond counts and 64-bit time values into fixed-layout text, and calendar fields into
 * time values. Conversions of a value to local time go through LocalTime64; its failure surfaces
 * as an empty text, an error text or false, depending on the caller. The narrow duration variants
 * format wide text first and copy it unit by unit.
 */
#include "foundation/text/TimeText.h"

#include <cerrno>

#include "foundation/text/FormatString.h"
#include "foundation/text/StringHelpers.h"

namespace {

std::u16string FormatTm(const char* format, const std::tm& tm) {
  char buffer[260];
  // strftime returns 0 when the result does not fit the buffer, which gives an empty text here.
  const size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::u16string(buffer, buffer + n);  // digits and separators only
}

}  // namespace

std::u16string FormatDuration(uint32_t milliseconds) {
  const uint32_t seconds = milliseconds / 1000;
  // 90061007 ms is 90061 s and gives "25-01-01.007": only minutes and seconds wrap at 60.
  return FormatString(u"%.2d-%.2d-%.2d.%.3d", seconds / 3600, seconds / 60 % 60, seconds % 60, milliseconds % 1000);
}

std::u16string FormatElapsed(uint32_t a, uint32_t b) { return FormatDuration(a > b ? a - b : b - a); }

std::string FormatDurationA(uint32_t milliseconds) {
  const std::u16string wide = FormatDuration(milliseconds);
  return std::string(wide.begin(), wide.end());
}

std::string FormatElapsedA(uint32_t a, uint32_t b) {
  const std::u16string wide = FormatElapsed(a, b);
  return std::string(wide.begin(), wide.end());
}

int64_t Time64() { return static_cast<int64_t>(std::time(nullptr)); }

bool LocalTime64(int64_t value, std::tm& out) {
  const std::time_t t = static_cast<std::time_t>(value);
  return localtime_r(&t, &out) != nullptr;
}

// mktime also rewrites the struct with normalized fields, hence the non-const reference.
int64_t MakeTime64(std::tm& local) { return static_cast<int64_t>(std::mktime(&local)); }

bool TimeValueToTm(int64_t value, std::tm& out) { return LocalTime64(value, out); }

std::u16string FormatTimeValue(int64_t value) {
  std::tm tm{};
  if (!LocalTime64(value, tm)) return std::u16string();
  return FormatTm("%Y-%m-%d#%H-%M-%S", tm);
}

std::u16string GetDateTime() {
  std::tm tm{};
  if (!LocalTime64(Time64(), tm)) return u"Error,GetDateTime";
  return FormatTm("%Y%m%d#%H-%M-%S", tm);
}

bool GetLocalTimeValue(int64_t& value, bool show_error) {
  // Cleared so that the number shown below cannot be left over from an earlier call.
  errno = 0;
  const int64_t now = Time64();
  std::tm tm{};
  if (now == -1 || !LocalTime64(now, tm)) {
    if (show_error) MessageBoxFormat(nullptr, u"ErrorCode:%u", u"GetLocalTimeValue", 0, static_cast<unsigned>(errno));
    return false;
  }
  value = now;
  return true;
}

int64_t MakeTimeValue(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month > 0 ? month - 1 : 0;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return MakeTime64(tm);
}
