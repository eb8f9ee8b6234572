/*
 * Turns spreadsheet numbers into plain text, calendar dates and clock times. A format code is
 * scanned once into flags and digit counts, and SerialToDateTime uses those to split a serial into
 * a clock text and a date. The time is worked out before the date, since rounding it can carry
 * into the next day. Text goes unterminated into the caller's buffer, which must have room for 32
 * characters, and the length is returned, 0 meaning failure.
 */
#include "platform/xlsx/XlsxNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace xlsx {

size_t FormatGeneralNumber(double value, char* buf) {
  char* const end = buf + 32;
  if (value == 0) value = 0;  // no "-0"
  // Below 1e15 a whole number has at most 15 digits and fits int64_t, so it is printed exactly.
  // 1e15 itself goes on to the general form and comes out as 1E+15.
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
  // Moves day 0 to 1 March of year 0, so that a leap day is the last day of its counted year.
  z += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down: -1 gives era
  // -1, not 0.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. Day 306 of such a year gives mp 10, so m is 1 and d is 1: 1
  // January, which belongs to the next calendar year, hence the m <= 2 added below.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return CivilDate{static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m),
                   static_cast<int>(d)};
}

// The 1900 system counts a 29 February 1900 that never existed, so serials after it need a base
// one day earlier. Serial 59 from the later base is -25509, 28 February; serial 61 from the
// earlier one is -25508, 1 March.
constexpr int64_t kDays1899_12_30 = -25569;  // days from 1970-01-01
constexpr int64_t kDays1899_12_31 = -25568;
constexpr int64_t kDays1904_01_01 = -24107;

}  // namespace

bool SerialToDate(double serial, bool date1904, CivilDate& out) {
  // About 27,000 years either way: enough for any date a sheet holds.
  if (!std::isfinite(serial) || std::fabs(serial) > 1e7) return false;
  // floor, not a plain cast, so that a negative serial with a fraction falls on the earlier day:
  // -0.5 is day -1.
  const int64_t day = static_cast<int64_t>(std::floor(serial));
  if (date1904) {
    out = CivilFromDays(kDays1904_01_01 + day);
  } else if (day == 60) {
    // CivilFromDays can't produce this date, so serial 60 is spelled out.
    out = CivilDate{1900, 2, 29};
  } else if (day < 60) {
    out = CivilFromDays(kDays1899_12_31 + day);
  } else {
    out = CivilFromDays(kDays1899_12_30 + day);
  }
  return true;
}

NumberFormat BuiltinNumberFormat(unsigned id) {
  switch (id) {
    case 14: return ParseFormatCode("m/d/yyyy");
    case 15: return ParseFormatCode("d-mmm-yy");
    case 16: return ParseFormatCode("d-mmm");
    case 17: return ParseFormatCode("mmm-yy");
    case 18: return ParseFormatCode("h:mm AM/PM");
    case 19: return ParseFormatCode("h:mm:ss AM/PM");
    case 20: return ParseFormatCode("h:mm");
    case 21: return ParseFormatCode("h:mm:ss");
    case 22: return ParseFormatCode("m/d/yyyy h:mm");
    case 45: return ParseFormatCode("mm:ss");
    case 46: return ParseFormatCode("[h]:mm:ss");
    case 47: return ParseFormatCode("mm:ss.0");
    default: return NumberFormat();
  }
}

// The workbook's own codes come before the built-in ones, and the first entry wins if an id is
// repeated.
NumberFormat ResolveNumberFormat(uint64_t id, const FormatCodes& codes) {
  for (const auto& [code_id, format] : codes) {
    if (code_id == id) return format;
  }
  // The bound also keeps the cast from wrapping: 4294967310 would otherwise turn into id 14.
  return id < 164 ? BuiltinNumberFormat(static_cast<unsigned>(id)) : NumberFormat();
}

namespace {

// word must be in lower case and at no greater than text.size(), or the subtraction wraps. The
// slash in "am/pm" already has the 0x20 bit, so folding leaves it alone.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if ((text[at + i] | 0x20) != word[i]) return false;
  }
  return true;
}

// Never 0, because FormatTimeOfDay takes a digit count of 0 to mean that the unit is not shown.
uint8_t Digits(size_t run) { return static_cast<uint8_t>(run >= 2 ? 2 : 1); }

}  // namespace

// The letter m means month or minutes depending on its neighbours. Right after an hour it is
// minutes at once; otherwise it waits, and the next token settles it: seconds make it minutes,
// anything else a month. In "m/d/yyyy h:mm" the d settles the first m as a month, and the h makes
// mm minutes.
NumberFormat ParseFormatCode(std::string_view code) {
  NumberFormat out;
  bool pending_minutes = false;  // an m run that a later s makes minutes
  size_t pending_run = 0;
  char last = 0;  // the last date or time token: 'h', 'm' (minutes), 's', 'd'
  auto settle = [&](bool minutes) {
    if (!pending_minutes) return;
    pending_minutes = false;
    if (minutes) {
      out.time = true;
      out.minute_digits = Digits(pending_run);
    } else {
      out.date = true;
    }
  };
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    const char lower = static_cast<char>(c | 0x20);
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '[') {
      const size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      const auto all_of = [&](const char* letters) {
        return !inside.empty() && inside.find_first_not_of(letters) == std::string_view::npos;
      };
      // Only brackets holding nothing but one of these letters are elapsed units; others, such as
      // [Red], are skipped whole.
      if (all_of("hH")) {
        settle(false);
        out.time = true;
        out.elapsed = 'h';
        out.hour_digits = Digits(inside.size());
        last = 'h';
      } else if (all_of("mM") || all_of("sS")) {
        settle(false);
        out.time = true;
        last = out.elapsed = all_of("mM") ? 'm' : 's';
        (last == 'm' ? out.minute_digits : out.second_digits) = Digits(inside.size());
      }
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is literal or a fill
    } else if (lower == 'a' && (StartsWithNoCase(code, i, "am/pm") || StartsWithNoCase(code, i, "a/p"))) {
      // Taken as one token, or its m would be read as a month. The loop's own step covers the last
      // character.
      out.am_pm = true;
      i += StartsWithNoCase(code, i, "am/pm") ? 4 : 2;
    } else if (lower == 'y' || lower == 'd' || lower == 'h' || lower == 'm' || lower == 's') {
      size_t run = 1;
      while (i + run < code.size() && (code[i + run] | 0x20) == lower) ++run;
      i += run - 1;
      if (lower == 's') {
        settle(true);
        out.time = true;
        out.second_digits = Digits(run);
        if (i + 1 < code.size() && code[i + 1] == '.') {
          // At most three zeros count, so FormatTimeOfDay works in thousandths of a second at the
          // finest.
          size_t zeros = 0;
          while (i + 2 + zeros < code.size() && code[i + 2 + zeros] == '0' && zeros < 3) ++zeros;
          out.fraction_digits = static_cast<uint8_t>(zeros);
          i += zeros ? zeros + 1 : 0;
        }
      } else if (lower == 'h') {
        settle(false);
        out.time = true;
        out.hour_digits = Digits(run);
      } else if (lower == 'm') {
        settle(false);
        if (last == 'h') {
          out.time = true;
          out.minute_digits = Digits(run);
          last = 'm';
          continue;
        }
        pending_minutes = true;
        pending_run = run;
      } else {
        settle(false);
        out.date = true;
      }
      last = lower;
    }
  }
  // An m still waiting at the end is a month, as in "d-mmm".
  settle(false);
  return out;
}

size_t FormatTimeOfDay(double serial, const NumberFormat& format, char* buf, double& day) {
  if (!std::isfinite(serial) || serial < 0 || serial > 1e7) return 0;
  int64_t unit = 1;  // of a second, as the format shows them
  for (uint8_t i = 0; i < format.fraction_digits; ++i) unit *= 10;
  const int64_t per_day = 86400 * unit;
  // Rounding once, in the smallest unit, lets a carry reach every larger one. With h:mm:ss,
  // 0.999999 is 86399.9136 seconds, rounds to 86400 and gives day 1 and "0:00:00".
  const int64_t total = std::llround(serial * static_cast<double>(per_day));
  day = static_cast<double>(total / per_day);
  const int64_t in_day = total % per_day;
  const int64_t seconds = in_day / unit;
  // Each unit stays within the next larger one, as Excel shows them; only
  // the elapsed one ([h], [mm], [ss]) counts on past it.
  const int64_t all_seconds = total / unit;
  // Serial 1.5 is 129600 seconds: 36 hours under [h], but 12 under h.
  const int64_t hours = format.elapsed == 'h' ? all_seconds / 3600 : seconds / 3600;
  const int64_t minutes = format.elapsed == 'm' ? all_seconds / 60 : seconds / 60 % 60;
  const int64_t secs = format.elapsed == 's' ? all_seconds : seconds % 60;
  char* p = buf;
  char* const end = buf + 32;
  auto put = [&](int64_t value, uint8_t digits) {
    if (p != buf) *p++ = ':';
    if (digits == 2 && value < 10) *p++ = '0';
    p = std::to_chars(p, end, value).ptr;
  };
  if (format.hour_digits) {
    int64_t shown = hours;
    if (format.am_pm && format.elapsed != 'h') {
      shown = hours % 12;
      if (shown == 0) shown = 12;
    }
    put(shown, format.hour_digits);
  }
  if (format.minute_digits) put(minutes, format.minute_digits);
  if (format.second_digits) {
    put(secs, format.second_digits);
    if (format.fraction_digits) {
      *p++ = '.';
      const int64_t fraction = in_day % unit;
      // Digits are written one by one to keep leading zeros: 5 hundredths become "05".
      for (int64_t div = unit / 10; div > 0; div /= 10) *p++ = static_cast<char>('0' + fraction / div % 10);
    }
  }
  // Elapsed hours can pass 24, so the half of the day is taken from the remainder: 36 gives PM.
  if (format.am_pm) {
    if (p != buf) *p++ = ' ';
    *p++ = hours % 24 < 12 ? 'A' : 'P';
    *p++ = 'M';
  }
  return static_cast<size_t>(p - buf);
}

bool SerialToDateTime(double serial, const NumberFormat& format, bool date1904, bool& has_date,
                      CivilDate& date, char* buf, size_t& time_len) {
  has_date = false;
  time_len = 0;
  // FormatTimeOfDay replaces this with the whole day left after rounding, so date and clock text
  // agree at midnight.
  double day = serial;
  if (format.time) {
    time_len = FormatTimeOfDay(serial, format, buf, day);
    if (time_len == 0) return false;
  }
  if (format.date) {
    if (!SerialToDate(day, date1904, date)) return false;
    has_date = true;
  }
  return has_date || time_len != 0;
}

}  // namespace xlsx
