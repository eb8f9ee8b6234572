/*
 * Checks three ways of shortening a text to a pixel width: cutting the middle, cutting the name
 * before its extension, and cutting the end. The width is measured by a function the caller passes
 * in, here one with a fixed width per unit, so the results do not depend on a font.
 */
#include "foundation/system/Elide.h"

#include "tests/support/GTest.h"

namespace {

// Every UTF-16 unit is 10 pixels wide.
int Fixed(std::u16string_view text) { return static_cast<int>(text.size()) * 10; }

enum class Kind { kMiddle, kBeforeExtension, kEnd };

struct ElideCase {
  Kind kind;
  std::u16string text;
  int width;
  std::u16string expected;
};

class ElideRules : public ::testing::TestWithParam<ElideCase> {};

TEST_P(ElideRules, ShortenToFit) {
  const ElideCase& c = GetParam();
  std::u16string got;
  switch (c.kind) {
    case Kind::kMiddle:
      got = elide::Middle(c.text, c.width, Fixed);
      break;
    case Kind::kBeforeExtension:
      got = elide::BeforeExtension(c.text, c.width, Fixed);
      break;
    case Kind::kEnd:
      got = elide::End(c.text, c.width, Fixed);
      break;
  }
  EXPECT_EQ(got, c.expected);
}

// At 135 pixels "repo... .xlsx" is 13 units, 130 pixels; one more letter would need 140. A name
// without an extension is cut like End does it. When not even one letter fits with the dots,
// BeforeExtension and End give an empty text, while Middle still gives the bare dots at 30 and
// nothing at 29.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElideRules,
    ::testing::Values(
        // A text exactly as wide as the room is shortened too.
        ElideCase{Kind::kMiddle, u"abcdefghij", 100, u"abc...hij"},
        ElideCase{Kind::kMiddle, u"abcdefghij", 101, u"abcdefghij"},
        ElideCase{Kind::kMiddle, u"abcdefghij", 30, u"..."},
        ElideCase{Kind::kMiddle, u"abcdefghij", 29, u""},
        // A surrogate pair is never cut in two.
        ElideCase{Kind::kMiddle, u"a\U0001F600bcdefgh\U0001F600z", 90, u"a\U0001F600...\U0001F600z"},
        ElideCase{Kind::kBeforeExtension, u"report.xlsx", 120, u"report.xlsx"},
        ElideCase{Kind::kBeforeExtension, u"report.xlsx", 105, u"r... .xlsx"},
        ElideCase{Kind::kBeforeExtension, u"report.xlsx", 100, u""},
        ElideCase{Kind::kBeforeExtension, u"report2024.xlsx", 135, u"repo... .xlsx"},
        ElideCase{Kind::kBeforeExtension, u"abcdefghijkl", 65, u"abc..."},
        ElideCase{Kind::kEnd, u"abcdefghijkl", 65, u"abc..."},
        ElideCase{Kind::kEnd, u"abc", 31, u"abc"},
        ElideCase{Kind::kEnd, u"abcdef", 30, u""}));

}  // namespace
