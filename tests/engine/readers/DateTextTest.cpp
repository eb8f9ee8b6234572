/*
 * Checks that date parts become zero-padded year-month-day text, with parts outside their range
 * replaced.
 */
#include "engine/readers/DateText.h"

#include "tests/support/GTest.h"

namespace {

TEST(MakeDateTextTest, ClampsAndPads) {
  EXPECT_EQ(MakeDateText(2005, 3, 7), "2005-03-07");
  EXPECT_EQ(MakeDateText(1999, 11, 25), "1999-11-25");
  // Month 13 and day 0 or 32 become 1, not the nearest limit; years before 1602 become 1602.
  EXPECT_EQ(MakeDateText(1601, 13, 0), "1602-01-01");
  EXPECT_EQ(MakeDateText(1500, 1, 32), "1602-01-01");
  EXPECT_EQ(MakeDateTextW(2020, 2, 29), u"2020-02-29");
  EXPECT_EQ(MakeDateTimeTextW(2005, 3, 7, "3:16 PM"), u"2005-03-07 3:16 PM");
  // An empty time adds no trailing space.
  EXPECT_EQ(MakeDateTimeTextW(1500, 3, 7, ""), u"1602-03-07");
}

}  // namespace
