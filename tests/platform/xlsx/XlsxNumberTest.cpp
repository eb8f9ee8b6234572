/*
 * Checks how a cell's number becomes text, a date or a time. Each test walks a table of inputs
 * with the result that must come back, so a new case is one more row. Number formats are tested on
 * their own for whether they show a date or time, and then together with the serials they are
 * applied to. The functions write into buffers and out parameters that the tests own.
 */
#include "platform/xlsx/XlsxNumber.h"

#include <cmath>
#include <string>

#include "tests/support/GTest.h"

namespace xlsx {
namespace {

struct NumberCase {
  double value;
  const char* text;
};

TEST(XlsxNumberTest, GeneralDisplay) {
  // Both zeros print as a bare 0, and the sum 0.1 + 0.2 loses its binary tail and prints as 0.3.
  // Fifteen whole digits still print in full, while 1e20 and 1e-7 go to an exponent of at least
  // two digits.
  const NumberCase cases[] = {
      {13800138000.0, "13800138000"},
      {3.5, "3.5"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {1.5e10, "15000000000"},
      {0.1 + 0.2, "0.3"},
      {3.99, "3.99"},
      {123456789012345.0, "123456789012345"},
      {1e20, "1E+20"},
      {1e-7, "1E-07"},
      {-42.0, "-42"},
  };
  for (const NumberCase& c : cases) {
    char buf[32];
    // The text is taken by the returned length, so nothing here relies on a terminator in buf.
    const size_t n = FormatGeneralNumber(c.value, buf);
    EXPECT_EQ(std::string(buf, n), c.text) << c.value;
  }
}

struct SerialCase {
  double serial;
  bool date1904;
  CivilDate date;
};

TEST(XlsxNumberTest, SerialDates) {
  // 36469.75 shows that the time of day is dropped. The two date systems lie 1462 days apart:
  // 36469 and 35007 are the same day. 1500-01-01 lies 146097 days (400 years) before serial 1,
  // which gives -146096.
  const SerialCase cases[] = {
      {1, false, {1900, 1, 1}},
      {59, false, {1900, 2, 28}},
      {60, false, {1900, 2, 29}},  // the day Excel keeps although it never was
      {61, false, {1900, 3, 1}},
      {36469.75, false, {1999, 11, 5}},
      {45658, false, {2025, 1, 1}},
      {0, true, {1904, 1, 1}},
      {35007, true, {1999, 11, 5}},
      {-146096, false, {1500, 1, 1}},  // negative serials run on the calendar
  };
  for (const SerialCase& c : cases) {
    CivilDate d;
    ASSERT_TRUE(SerialToDate(c.serial, c.date1904, d)) << c.serial;
    EXPECT_EQ(d.year, c.date.year) << c.serial;
    EXPECT_EQ(d.month, c.date.month) << c.serial;
    EXPECT_EQ(d.day, c.date.day) << c.serial;
  }
  CivilDate d;
  // A value too large for the calendar and a NaN must be refused, not turned into some date.
  EXPECT_FALSE(SerialToDate(1e300, false, d));
  EXPECT_FALSE(SerialToDate(std::nan(""), false, d));
}

TEST(XlsxNumberTest, DateFormats) {
  // Letters such as d, y or s count only as format codes: those in quotes, in a colour like [Red]
  // or behind a backslash do not make a date.
  const std::pair<const char*, bool> codes[] = {
      {"yyyy-mm-dd", true},
      {"d mmm yyyy", true},
      {"[$-409]h:mm AM/PM", true},
      {"[h]:mm:ss", true},
      {"General", false},
      {"0.00", false},
      {"#,##0;[Red]-#,##0", false},
      {"0.0 \"days\"", false},
      {"\\d0", false},  // an escaped d is a literal
      {"@", false},
      {"_(* #,##0_)", false},
  };
  for (const auto& [code, is_date] : codes) EXPECT_EQ(ParseFormatCode(code).ShowsDateOrTime(), is_date) << code;
  EXPECT_TRUE(BuiltinNumberFormat(14).ShowsDateOrTime());
  EXPECT_TRUE(BuiltinNumberFormat(22).ShowsDateOrTime());
  EXPECT_TRUE(BuiltinNumberFormat(47).ShowsDateOrTime());
  EXPECT_FALSE(BuiltinNumberFormat(23).ShowsDateOrTime());
  EXPECT_FALSE(BuiltinNumberFormat(0).ShowsDateOrTime());
}

// A serial as formats with a date, a time or both show it: 0.6361111 is
// 15:16:00, 38418.136111 is 2005-03-07 03:16:00.
TEST(XlsxNumberTest, DateAndTimeText) {
  struct Case {
    const char* code;  // null: the built-in format id
    unsigned id;
    double serial;
    const char* text;  // "D:y-m-d" before the time when it shows a date
  };
  // Id 46 counts elapsed hours, so 1.125 days is 27:00:00, while id 45 drops the hour of 3:16.
  // Rounding carries into the date: 38418.99999999 shows the next day at 00:00.
  const Case cases[] = {
      {nullptr, 20, 0.13611111111111111, "3:16"},
      {nullptr, 21, 0.13611111111111111, "3:16:00"},
      {nullptr, 18, 0.63611111111111111, "3:16 PM"},
      {nullptr, 19, 0.00069444444444444, "12:01:00 AM"},
      {nullptr, 45, 0.13611111111111111, "16:00"},
      {nullptr, 46, 1.125, "27:00:00"},
      {nullptr, 47, 61.3 / 86400, "01:01.3"},
      {nullptr, 22, 38418.136111111111, "D:2005-3-7 3:16"},
      {nullptr, 14, 38418.136111111111, "D:2005-3-7"},
      {"hh:mm:ss", 0, 0.13611111111111111, "03:16:00"},
      {"h:mm", 0, 0.99999999, "0:00"},           // rounds to the next midnight
      {"yyyy-mm-dd hh:mm", 0, 38418.99999999, "D:2005-3-8 00:00"},
      {"[$-409]h:mm AM/PM;@", 0, 0.5, "12:00 PM"},
      {"yyyy/m/d", 0, 38418.5, "D:2005-3-7"},    // a month, no minutes
      {"mm:ss", 0, 0.0006944444444444445, "01:00"},
      {"[mm]:ss", 0, 1.0 / 24 + 0.0006944444444444445, "61:00"},
      {"[ss]", 0, 0.0006944444444444445, "60"},
      {"h:mm", 0, -1, nullptr},                  // no time: a number
  };
  for (const Case& c : cases) {
    const NumberFormat format = c.code ? ParseFormatCode(c.code) : BuiltinNumberFormat(c.id);
    bool has_date = false;
    CivilDate date;
    char buf[32];
    size_t time_len = 0;
    const bool shown = SerialToDateTime(c.serial, format, false, has_date, date, buf, time_len);
    // A null text marks a serial the format cannot show; there is then no output to compare.
    if (!c.text) {
      EXPECT_FALSE(shown) << c.serial;
      continue;
    }
    ASSERT_TRUE(shown) << c.text;
    std::string text;
    if (has_date) {
      text = "D:" + std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
      if (time_len) text += ' ';
    }
    text.append(buf, time_len);
    EXPECT_EQ(text, c.text) << (c.code ? c.code : std::to_string(c.id));
  }
}

}  // namespace
}  // namespace xlsx
