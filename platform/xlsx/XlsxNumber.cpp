#include "platform/xlsx/XlsxNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace xlsx {

size_t FormatGeneralNumber(double value, char* buf) {
  char* const end = buf + 32;
  if (value == 0) value = 0;  // no "-0"
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_chars(buf, end, static_cast<int64_t>(value)).ptr - buf;
  }
  // Excel keeps 15 significant digits; more would show binary noise
  // (0.30000000000000004).
  auto res = std::to_chars(buf, end, value, std::chars_format::general, 15);
  if (res.ec != std::errc()) return 0;
  size_t n = res.ptr - buf;
  for (size_t i = 0; i < n; ++i) {
    if (buf[i] == 'e') buf[i] = 'E';
  }
  return n;
}

namespace {

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's method).
CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return CivilDate{static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m),
                   static_cast<int>(d)};
}

constexpr int64_t kDays1899_12_30 = -25569;  // days from 1970-01-01
constexpr int64_t kDays1899_12_31 = -25568;
constexpr int64_t kDays1904_01_01 = -24107;

}  // namespace

bool SerialToDate(double serial, bool date1904, CivilDate& out) {
  // About 27,000 years either way: enough for any date a sheet holds.
  if (!std::isfinite(serial) || std::fabs(serial) > 1e7) return false;
  const int64_t day = static_cast<int64_t>(std::floor(serial));
  if (date1904) {
    out = CivilFromDays(kDays1904_01_01 + day);
  } else if (day == 60) {
    out = CivilDate{1900, 2, 29};
  } else if (day < 60) {
    out = CivilFromDays(kDays1899_12_31 + day);
  } else {
    out = CivilFromDays(kDays1899_12_30 + day);
  }
  return true;
}

bool IsBuiltinDateFormat(unsigned id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

bool IsDateFormatCode(std::string_view code) {
  bool quoted = false;
  bool bracket = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (bracket) {
      if (c == ']') bracket = false;
      continue;
    }
    switch (c) {
      case '"': quoted = true; break;
      case '[': bracket = true; break;
      case '\\':
      case '_':
      case '*': ++i; break;  // the next character is literal or a fill
      case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y':
      case 'h': case 'H': case 's': case 'S':
        return true;
      default: break;
    }
  }
  return false;
}

}  // namespace xlsx
