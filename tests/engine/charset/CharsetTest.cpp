#include "engine/charset/Charset.h"

#include <string>

#include "tests/support/GTest.h"

namespace {

// "张三" in UTF-8 and in GBK (code page 936, the code page of the test locale).
const std::string kNameUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89";
const std::string kNameGbk = "\xD5\xC5\xC8\xFD";

TEST(CharsetTest, SystemCodePageIsTheAnsiCodePage) {
  EXPECT_EQ(SystemCodePageName(), "CP936");
  EXPECT_EQ(CharsetName(kCharsetAnsi), "CP936");
  EXPECT_EQ(CharsetName(kCharsetUtf16Be), "UTF-16BE");
  EXPECT_EQ(CharsetName(4), "");
}

struct DetectCase {
  const char* label;
  int32_t target;
  std::string input;
  bool ok;
  std::string expected;  // out after the call (it starts as "unchanged")
};

class DetectTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectTest, ConvertsFromTheDetectedSource) {
  std::string out = "unchanged";
  EXPECT_EQ(DetectAndConvertCharset(GetParam().target, GetParam().input, out), GetParam().ok);
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DetectTest,
    ::testing::Values(
        DetectCase{"ascii", kCharsetUtf8, "abc", true, "abc"},
        DetectCase{"gbk_falls_back_to_code_page", kCharsetUtf8, kNameGbk, true, kNameUtf8},
        DetectCase{"utf8_to_ansi", kCharsetAnsi, kNameUtf8, true, kNameGbk},
        DetectCase{"utf16le_bom_removed", kCharsetUtf8, std::string("\xFF\xFE\x41\x00", 4), true, "A"},
        DetectCase{"utf16be_bom_removed", kCharsetUtf8, std::string("\xFE\xFF\x00\x41", 4), true, "A"},
        DetectCase{"utf8_bom_removed", kCharsetUtf8, "\xEF\xBB\xBF" "A", true, "A"},
        DetectCase{"utf8_bom_to_ansi", kCharsetAnsi, "\xEF\xBB\xBF" + kNameUtf8, true, kNameGbk},
        DetectCase{"utf8_bom_only", kCharsetUtf8, "\xEF\xBB\xBF", true, ""},
        // Invalid UTF-8 behind a UTF-8 mark: a failure, not an empty text.
        DetectCase{"utf8_bom_invalid", kCharsetUtf8, "\xEF\xBB\xBF\xFF\xFF", false, "unchanged"},
        // A character the code page lacks (U+1F600) behind a UTF-8 mark.
        DetectCase{"utf8_bom_unmappable", kCharsetAnsi, "\xEF\xBB\xBF\xF0\x9F\x98\x80", false, "unchanged"},
        DetectCase{"to_utf16le", kCharsetUtf16Le, "A", true, std::string("A\0", 2)},
        DetectCase{"to_utf16be", kCharsetUtf16Be, kNameUtf8, true, "\x5F\x20\x4E\x09"},
        DetectCase{"empty", kCharsetUtf8, "", false, "unchanged"},
        DetectCase{"unknown_target", 7, "abc", false, "unchanged"},
        // Neither UTF-8 nor GBK (0xFF is no GBK lead byte).
        DetectCase{"undecodable", kCharsetUtf8, "\xFF\xFF", false, "unchanged"},
        // UTF-16 without a mark: its NULs would pass as UTF-8.
        DetectCase{"utf16le_unmarked", kCharsetUtf8, std::string("a\0,\0\x20\x5F\r\0\n\0", 10), true,
                   "a,\xE5\xBC\xA0\r\n"},
        DetectCase{"utf16be_unmarked", kCharsetUtf8, std::string("\0a\0,\x5F\x20", 6), true, "a,\xE5\xBC\xA0"},
        // A few NULs in UTF-8 text are not UTF-16.
        DetectCase{"utf8_with_a_nul", kCharsetUtf8, std::string("abc\0def", 7), true, std::string("abc\0def", 7)}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.label); });

// The in-place form gives the same text, or leaves the input on a failure.
TEST_P(DetectTest, InPlaceGivesTheSameText) {
  std::string text = GetParam().input;
  EXPECT_EQ(DetectAndConvertCharsetInPlace(GetParam().target, text), GetParam().ok);
  EXPECT_EQ(text, GetParam().ok ? GetParam().expected : GetParam().input);
}

TEST(CharsetTest, ValidUtf8Boundaries) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain ascii text longer than a word", true},
      {"0123456\xE5\xBC\xA0 after a word boundary", true},
      {"01234567\xE5\xBC", false},  // cut inside a character
      {"\xC2\x80", true},
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x9F\xBF", false},      // overlong
      {"\xED\x9F\xBF", true},
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xEF\xBF\xBF", true},
      {"\xF0\x8F\xBF\xBF", false},  // overlong
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xE5\x41\xA0", false},       // an ASCII byte inside a character
      {"\x80", false},
      {std::string("a\0b", 3), true},
      {"\xE0\xA0\x80", true},       // the first three-byte form
      {"\xE5\xBC", false},           // cut at the end
      {"\xE5\xBC\xA0\xE9\x80", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << testing::PrintToString(text);
}

// Valid UTF-8 bound for UTF-8 skips iconv; every such text still comes out
// byte for byte, whatever the mix of scripts.
TEST(CharsetTest, InPlaceKeepsValidUtf8AsItIs) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += i % 7 ? "abc, " : "\xE5\xBC\xA0\xF0\x9F\x98\x80\xEF\xBF\xBF";
  std::string converted = text;
  ASSERT_TRUE(DetectAndConvertCharsetInPlace(kCharsetUtf8, converted));
  EXPECT_EQ(converted, text);
  std::string through_iconv;
  ASSERT_TRUE(IconvConvert("UTF-8", "UTF-8", text, through_iconv));
  EXPECT_EQ(through_iconv, text);
}

TEST(CharsetTest, KnownSourceNeverFallsBackToTheCodePage) {
  // Valid GBK bytes that are not UTF-8: a known UTF-8 source must refuse them
  // rather than pass them through as code-page text.
  std::string out = "unchanged";
  EXPECT_FALSE(ConvertCharset(kCharsetAnsi, kCharsetUtf8, kNameGbk, out));
  EXPECT_FALSE(ConvertCharset(kCharsetAnsi, kCharsetUtf8, "\xF0\x9F\x98\x80", out));
  EXPECT_EQ(out, "unchanged");
  EXPECT_FALSE(ConvertCharset(kCharsetAnsi, kCharsetUtf8, "ok \xE5\xBC", out));  // cut sequence
  EXPECT_FALSE(ConvertCharset(kCharsetAnsi, kCharsetUtf8, "a\x80" "b", out));  // stray continuation
  EXPECT_EQ(out, "unchanged");
  EXPECT_TRUE(ConvertCharset(kCharsetAnsi, kCharsetUtf8, kNameUtf8, out));
  EXPECT_EQ(out, kNameGbk);
  EXPECT_TRUE(ConvertCharset(kCharsetAnsi, kCharsetUtf8, "a\xE5\xBC\xA0" "b;\r\n\xE4\xB8\x89", out));
  EXPECT_EQ(out, "a\xD5\xC5" "b;\r\n\xC8\xFD");
  EXPECT_TRUE(ConvertCharset(kCharsetAnsi, kCharsetUtf8, "", out));
  EXPECT_EQ(out, "");
}

TEST(CharsetTest, IconvConvertRefusesEmptyAndUnknownNames) {
  std::string out = "unchanged";
  EXPECT_FALSE(IconvConvert("", "UTF-8", "abc", out));
  EXPECT_FALSE(IconvConvert("UTF-8", "", "abc", out));
  EXPECT_FALSE(IconvConvert("NO-SUCH-CHARSET", "UTF-8", "abc", out));
  // Ends inside a multibyte sequence.
  EXPECT_FALSE(IconvConvert("UTF-16LE", "UTF-8", "\xE5\xBC", out));
  EXPECT_EQ(out, "unchanged");
  EXPECT_TRUE(IconvConvert("UTF-8", "UTF-8", "", out));
  EXPECT_EQ(out, "");
}

TEST(CharsetTest, LargeTextConvertsWhole) {
  // Past the first buffer guess: GBK grows by half into UTF-8, ASCII into
  // UTF-16 doubles.
  std::string gbk;
  std::string utf8;
  for (int i = 0; i < 100000; ++i) {
    gbk += kNameGbk;
    utf8 += kNameUtf8;
  }
  std::string out;
  ASSERT_TRUE(IconvConvert("UTF-8", "CP936", gbk, out));
  EXPECT_EQ(out, utf8);
  ASSERT_TRUE(IconvConvert("CP936", "UTF-8", utf8, out));
  EXPECT_EQ(out, gbk);
}

struct Utf16Case {
  std::string input;
  std::u16string expected;
};

class Utf16LeTest : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16LeTest, PairsBytesLittleEndian) {
  std::u16string out;
  ASSERT_TRUE(Utf16LeBytes2Unicode(GetParam().input, out));
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Utf16LeTest,
                         ::testing::Values(Utf16Case{std::string("A\0B", 3), u"AB"},
                                           Utf16Case{"\x20\x5F\x09\x4E", u"张三"}, Utf16Case{"A", u"A"}));

TEST(CharsetTest, Utf16LeOfNothingFails) {
  std::u16string out = u"kept";
  EXPECT_FALSE(Utf16LeBytes2Unicode("", out));
  EXPECT_EQ(out, u"kept");
}

}  // namespace
