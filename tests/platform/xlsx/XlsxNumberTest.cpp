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
  EXPECT_FALSE(SerialToDate(1e300, false, d));
  EXPECT_FALSE(SerialToDate(std::nan(""), false, d));
}

TEST(XlsxNumberTest, DateFormats) {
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
  for (const auto& [code, is_date] : codes) EXPECT_EQ(IsDateFormatCode(code), is_date) << code;
  EXPECT_TRUE(IsBuiltinDateFormat(14));
  EXPECT_TRUE(IsBuiltinDateFormat(22));
  EXPECT_TRUE(IsBuiltinDateFormat(47));
  EXPECT_FALSE(IsBuiltinDateFormat(23));
  EXPECT_FALSE(IsBuiltinDateFormat(0));
}

}  // namespace
}  // namespace xlsx
