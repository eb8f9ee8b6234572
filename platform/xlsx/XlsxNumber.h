// How a workbook's numbers read as text: Excel's General display of a number,
// the date systems that turn a serial number into a calendar date, and the
// test that says whether a number format shows a date.
#pragma once

#include <cstddef>
#include <string_view>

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

// True for the built-in date and time formats (14-22, 45-47).
bool IsBuiltinDateFormat(unsigned id);
// True when a format code holds a date or time token (d, m, y, h, s) outside
// quoted text, brackets ([Red], [$-409]) and escaped characters.
bool IsDateFormatCode(std::string_view code);

}  // namespace xlsx
