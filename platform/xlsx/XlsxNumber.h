// How a workbook's numbers read as text: Excel's General display of a number,
// the date systems that turn a serial number into a calendar date, and what
// a number format shows of a serial: a date, a time of day, or both. The
// xlsx and xls layers both read their cells' formats by these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace xlsx {

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Writes the General display of a value into buf (at least 32 bytes) and
// returns its length: integral values below 1e15 as plain digits
// (13800138000), others with at most 15 significant digits (3.5, 0.3, 1E+20).
size_t FormatGeneralNumber(double value, char* buf);

// The calendar date of a serial day number (the fraction is the time of day
// and is ignored). The 1900 system counts 1900-01-01 as day 1 and keeps the
// 1900-02-29 that Excel has always shown as day 60; the 1904 system counts
// 1904-01-01 as day 0. False for values too large to be a date.
bool SerialToDate(double serial, bool date1904, CivilDate& out);

// What a number format shows of a value: a calendar date, a time of day,
// both, or (neither) a number. The time's layout is that of the format's
// tokens: h or hh hours, m or mm minutes, s or ss seconds (in brackets,
// [h] [mm] [ss], counting on past a day, an hour, a minute), ".0" after the
// seconds for their tenths, AM/PM or A/P.
struct NumberFormat {
  bool date = false;
  bool time = false;
  char elapsed = 0;  // 'h', 'm' or 's' for the bracketed unit
  uint8_t hour_digits = 0;    // 0: no hours shown
  uint8_t minute_digits = 0;  // 0: no minutes shown
  uint8_t second_digits = 0;  // 0: no seconds shown
  uint8_t fraction_digits = 0;
  bool am_pm = false;
  bool ShowsDateOrTime() const { return date || time; }
};

// The built-in formats that show dates and times (14-22, 45-47), as Excel
// lays them out; any other id is a number.
NumberFormat BuiltinNumberFormat(unsigned id);
// The date and time tokens of a format code, outside quoted text, brackets
// ([Red], [$-409]; [h], [mm] and [ss] are tokens) and escaped characters. An m is a minute
// after an hour or before a second, else a month.
NumberFormat ParseFormatCode(std::string_view code);
// The format a cell style's format id names: the workbook's own code for
// that id (id, parsed code) when it has one, else the built-in format.
using FormatCodes = std::vector<std::pair<uint64_t, NumberFormat>>;
NumberFormat ResolveNumberFormat(uint64_t id, const FormatCodes& codes);

// Writes the time of day of a serial as a format with a time shows it
// ("3:16", "03:16:00", "3:16 PM", "27:00:00" for [h]:mm:ss) into buf (at
// least 32 bytes) and returns its length; day gets the serial's day, moved
// on when the time rounds up to midnight. 0 for a value that is no time
// (negative, too large, not a number).
size_t FormatTimeOfDay(double serial, const NumberFormat& format, char* buf, double& day);

// A serial as a format that shows a date or a time shows it: has_date and
// date when it shows a date, the time's text in buf (at least 32 bytes,
// time_len 0 when it shows none). False when the format shows neither or the
// value is no date or time (it is then shown as a number).
bool SerialToDateTime(double serial, const NumberFormat& format, bool date1904, bool& has_date,
                      CivilDate& date, char* buf, size_t& time_len);

}  // namespace xlsx
