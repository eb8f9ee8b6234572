#include "foundation/text/FormatString.h"

#include <cstdint>
#include <initializer_list>

#include "foundation/text/StringConvert.h"
#include "tests/support/GTest.h"

namespace {

TEST(FormatStringTest, ProgramFormats) {
  // For integers the precision is a minimum digit count filled with zeros, so 5 under %.2d gives
  // 05.
  EXPECT_EQ(FormatString(u"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d", 2026, 1, 5, 9, 3, 7, 12), u"20260105 09-03-07.012");
  EXPECT_EQ(FormatString(u"Err:%s,无法获取转换大小,%d", u"Utf82Unicode", 87), u"Err:Utf82Unicode,无法获取转换大小,87");
  EXPECT_EQ(FormatString(u"%u|%x|%08x|%X", 4000000000u, 255, 0xBEEF, 0xab), u"4000000000|ff|0000beef|AB");
  EXPECT_EQ(FormatString(u"%I64i", int64_t{-9000000000}), u"-9000000000");
  EXPECT_EQ(FormatString(u"%f", 1.5), u"1.500000");
  EXPECT_EQ(FormatString(u"%.2f%%", 99.5), u"99.50%");
  EXPECT_EQ(FormatString(u"%-4s|%4s", u"ab", u"cd"), u"ab  |  cd");
  EXPECT_EQ(FormatString(u"%.3s", std::u16string(u"abcdef")), u"abc");
  EXPECT_EQ(FormatString(u"%c", u'中'), u"中");
  // The star takes its width from the arguments: 5 is the width and 42 the value.
  EXPECT_EQ(FormatString(u"%*d", 5, 42), u"   42");
  EXPECT_EQ(FormatString(u"%ls|%s", u"w", Utf82W("中")), u"w|中");
}

TEST(FormatStringTest, NegativeValuesInHex) {
  EXPECT_EQ(FormatString(u"%x", -1), u"ffffffff");
  EXPECT_EQ(FormatString(u"%d", -1), u"-1");
}

TEST(FormatStringTest, PointersAreSixteenHexDigits) {
  int value = 0;
  std::u16string text = FormatString(u"%p", &value);
  EXPECT_EQ(text.size(), 16u);
}

// Calls that mismatch do not build (see the format_mismatch tests); the
// formatter underneath still refuses them.
TEST(FormatStringTest, UncheckedMismatchOrMissingArgumentsFail) {
  using format_detail::MakeArg;
  // Calls FormatWide directly with a hand-made argument list and returns only its success flag.
  const auto wide = [](std::u16string_view format, std::initializer_list<format_detail::Arg> args) {
    std::u16string out = u"untouched";
    out.clear();
    return format_detail::FormatWide(format, args.begin(), args.size(), out);
  };
  EXPECT_FALSE(wide(u"%d", {MakeArg(u"text")}));
  EXPECT_FALSE(wide(u"%s", {MakeArg(5)}));
  EXPECT_FALSE(wide(u"%d %d", {MakeArg(1)}));
  EXPECT_FALSE(wide(u"100%", {}));
  EXPECT_FALSE(wide(u"%s", {MakeArg("narrow under %s")}));
  EXPECT_TRUE(wide(u"%s", {MakeArg(u"fits")}));
}

TEST(FormatStringTest, EmptyResultIsNotAFailure) {
  EXPECT_EQ(FormatString(u"%s", u""), u"");
  EXPECT_EQ(FormatString(u"plain"), u"plain");
}

TEST(FormatStringTest, NarrowFormats) {
  EXPECT_EQ(FormatAString("%s=%d", "a", 7), "a=7");
  // In a narrow format %S takes wide text, which comes out as UTF-8, here three bytes for one
  // character.
  EXPECT_EQ(FormatAString("%S", u"中"), "\xE4\xB8\xAD");
}

TEST(FormatStringTest, LongTextsHaveNoLimit) {
  std::u16string long_text(100000, u'x');
  EXPECT_EQ(FormatString(u"[%s]", long_text).size(), 100002u);
  // 1e300 has 301 digits before the point, so with the point and three decimals the text is 305
  // long.
  EXPECT_EQ(FormatString(u"%.3f", 1e300).size(), 305u);
}

}  // namespace
