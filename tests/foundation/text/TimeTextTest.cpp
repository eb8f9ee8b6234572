/*
 * Checks the text forms of durations, local time stamps and time values. Durations and fixed dates
 * are compared exactly, while the current time can only be compared with a pattern, through
 * MatchesShape.
 */
#include "foundation/text/TimeText.h"

#include "tests/support/GTest.h"

namespace {

bool MatchesShape(const std::u16string& text, const char* shape) {
  // "9" stands for any digit, every other character for itself.
  const std::string s(shape);
  // The equal sizes make text[i] valid for every i in the loop below.
  if (text.size() != s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '9' ? !(text[i] >= u'0' && text[i] <= u'9') : text[i] != static_cast<char16_t>(s[i])) return false;
  }
  return true;
}

// 90061001 ms is 25 h, 1 min, 1 s and 1 ms, and the hours run on past 24. The largest 32-bit value
// needs four digits for its hours, so the hour field has no fixed width.
TEST(FormatDurationTest, HoursAreNotWrapped) {
  const struct {
    uint32_t ms;
    const char16_t* expected;
  } cases[] = {
      {0, u"00-00-00.000"},
      {90061001, u"25-01-01.001"},
      {59999, u"00-00-59.999"},
      {UINT32_MAX, u"1193-02-47.295"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.ms), c.expected) << c.ms;
  EXPECT_EQ(FormatDurationA(90061001), "25-01-01.001");
}

// The order of the two times does not matter: 100 to 1100 and 1100 to 100 are both one second.
TEST(FormatDurationTest, ElapsedIsTheDistance) {
  EXPECT_EQ(FormatElapsed(100, 1100), u"00-00-01.000");
  EXPECT_EQ(FormatElapsed(1100, 100), u"00-00-01.000");
  EXPECT_EQ(FormatElapsedA(5, 5), "00-00-00.000");
}

TEST(LocalTimeTest, StampsHaveTheirShape) {
  EXPECT_TRUE(MatchesShape(FormatLocalTime(u"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d"), "99999999 99-99-99.999"));
  EXPECT_TRUE(MatchesShape(FormatLocalTime(u"%.4d%.2d%.2d#%.2d-%.2d-%.2d.%.3d"), "99999999#99-99-99.999"));
  EXPECT_TRUE(MatchesShape(GetDateTime(), "99999999#99-99-99"));
}

TEST(TimeValueTest, LocalTimeRoundTrips) {
  // Months count from 1 here but from 0 in std::tm, and tm_year counts from 1900, hence 124 for
  // 2024. Making and formatting both use local time, so the result does not depend on the time
  // zone.
  const int64_t value = MakeTimeValue(2024, 1, 31, 9, 5, 7);
  EXPECT_EQ(FormatTimeValue(value), u"2024-01-31#09-05-07");
  EXPECT_EQ(MakeTimeValue(2024, 0, 31, 9, 5, 7), value);  // month 0 is January
  std::tm tm{};
  ASSERT_TRUE(TimeValueToTm(value, tm));
  EXPECT_EQ(tm.tm_year, 124);
  EXPECT_EQ(tm.tm_mon, 0);
  EXPECT_EQ(tm.tm_mday, 31);
}

TEST(TimeValueTest, ValueWithoutLocalTimeGivesTheEmptyText) {
  EXPECT_EQ(FormatTimeValue(INT64_MAX), u"");
  std::tm tm{};
  EXPECT_FALSE(TimeValueToTm(INT64_MAX, tm));
}

TEST(TimeValueTest, CurrentValue) {
  int64_t value = 0;
  ASSERT_TRUE(GetLocalTimeValue(value, false));
  // This is only a lower bound, and it needs a system clock set later than the start of 2020.
  EXPECT_GT(value, MakeTimeValue(2020, 1, 1, 0, 0, 0));
}

}  // namespace
