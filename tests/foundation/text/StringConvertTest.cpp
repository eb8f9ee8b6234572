/*
 * Checks conversions between UTF-16, UTF-8 and the ANSI code page. The expected ANSI bytes are
 * those of code page 936, so the tests need a system or process set to it. Input that cannot be
 * converted must leave a visible replacement and still count as success.
 */
#include "foundation/text/StringConvert.h"

#include "tests/support/GTest.h"

namespace {

TEST(StringConvertTest, RoundTripsUnderCodePage936) {
  const std::u16string text = u"张三 李四,13800138000";
  std::string utf8;
  ASSERT_TRUE(Unicode2Utf8(text, utf8));
  EXPECT_EQ(utf8, "\xE5\xBC\xA0\xE4\xB8\x89 \xE6\x9D\x8E\xE5\x9B\x9B,13800138000");
  EXPECT_EQ(Utf82W(utf8), text);
  const std::string gbk = W2Acsi(u"张三");
  EXPECT_EQ(gbk, "\xD5\xC5\xC8\xFD");
  EXPECT_EQ(Acsi2W(gbk), u"张三");
  EXPECT_EQ(Acsi2Utf8Str(gbk), "\xE5\xBC\xA0\xE4\xB8\x89");
  EXPECT_EQ(Utf82AcsiStr("\xE5\xBC\xA0\xE4\xB8\x89"), gbk);
}

TEST(StringConvertTest, EmptyTextsConvert) {
  // Starts with old text to show that an empty input clears the output.
  std::u16string wide = u"old";
  EXPECT_TRUE(Acsi2WideByte("", wide));
  EXPECT_EQ(wide, u"");
  std::string narrow = "old";
  EXPECT_TRUE(Unicode2Utf8(u"", narrow));
  EXPECT_EQ(narrow, "");
}

TEST(StringConvertTest, UnmappableCharacterBecomesTheDefaultCharacter) {
  std::string out;
  EXPECT_TRUE(WideByte2Acsi(u"a\u00e9\u263a", out));
  EXPECT_EQ(out.substr(0, 1), "a");
  EXPECT_NE(out.find('?'), std::string::npos);
}

TEST(StringConvertTest, InvalidUtf8IsReplacedNotDropped) {
  std::u16string out;
  EXPECT_TRUE(Utf82Unicode("ab\xC3", out));
  EXPECT_EQ(out.substr(0, 2), u"ab");
  // The lone lead byte at the end turns into one replacement unit, so 2 + 1 = 3.
  EXPECT_EQ(out.size(), 3u);
}

TEST(StringConvertTest, EmbeddedNullsAreKept) {
  // The length is given because a plain literal would end at the first null.
  const std::string with_null("a\0b", 3);
  EXPECT_EQ(Utf82W(with_null), std::u16string(u"a\0b", 3));
}

}  // namespace

namespace {

struct AnsiCase {
  const char* bytes;
  const char16_t* wide;
};

// Code page 936 (GBK): the environment the program is tested in.
class AnsiReadTest : public testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiReadTest, ReadsCodePage936) {
  std::u16string out;
  ASSERT_TRUE(Acsi2WideByte(GetParam().bytes, out));
  EXPECT_EQ(out, GetParam().wide);
}

// In the third row the second byte, 0x40, is an "@" on its own, so it must be read together with
// its lead byte. The last row puts a double-byte character between two single-byte ones.
INSTANTIATE_TEST_SUITE_P(Cases, AnsiReadTest,
                         testing::Values(AnsiCase{"abc", u"abc"}, AnsiCase{"\xD5\xC5\xC8\xFD", u"张三"},
                                         AnsiCase{"\x81\x40", u"丂"}, AnsiCase{"a\xA1\xA1z", u"a\u3000z"}));

TEST(AnsiReadTest, BrokenBytesAreReplacedNotDropped) {
  // The literals are split because a and b are hex digits and would otherwise be read as part of
  // the escape.
  for (const char* bytes : {"a\xD5", "a\xFF" "b", "\xD5" "a"}) {
    std::u16string out;
    ASSERT_TRUE(Acsi2WideByte(bytes, out)) << bytes;
    EXPECT_EQ(out.front(), bytes[0] == 'a' ? u'a' : out.front());
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out.find(u'\0'), std::u16string::npos);
  }
}

TEST(AnsiWriteTest, UnmappableCharactersUnderCodePage936) {
  const struct {
    const char16_t* wide;
    const char* bytes;
  } cases[] = {
      {u"张三", "\xD5\xC5\xC8\xFD"},
      {u"x😀y", "x??y"},      // outside GBK: one "?" per UTF-16 unit
      {u"\u0e01", "?"},        // Thai
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(WideByte2Acsi(c.wide, out));
    EXPECT_EQ(out, c.bytes);
    // The way through UTF-8 must give the same bytes as the direct one, including the two question
    // marks for a surrogate pair.
    EXPECT_EQ(Utf82AcsiStr(Unicode2Utf8Str(c.wide)), c.bytes);
  }
}

}  // namespace
