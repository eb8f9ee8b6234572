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
        DetectCase{"undecodable", kCharsetUtf8, "\xFF\xFF", false, "unchanged"}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.label); });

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
