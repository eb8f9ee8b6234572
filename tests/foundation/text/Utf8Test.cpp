/*
 * Checks conversion between UTF-16 and UTF-8, the validity check, the cleaning of broken text and
 * the ASCII-only helpers. The lenient conversion puts U+FFFD in place of a lone surrogate, and the
 * strict one refuses the whole text. Decoder, validity check and conversion to UTF-16 must agree
 * on which bytes are malformed, so one test runs all three on the same list.
 */
#include "foundation/text/Utf8.h"

#include "foundation/text/Ascii.h"
#include "tests/support/GTest.h"

namespace {

struct WideCase {
  std::u16string wide;
  std::string utf8;   // what the lenient conversion gives
  bool strict_ok;     // whether the strict one takes it
};

class Utf16ToUtf8Test : public testing::TestWithParam<WideCase> {};

TEST_P(Utf16ToUtf8Test, ConvertsAndRefusesLoneSurrogates) {
  const WideCase& c = GetParam();
  EXPECT_EQ(Utf16ToUtf8(c.wide), c.utf8);
  EXPECT_TRUE(IsValidUtf8(Utf16ToUtf8(c.wide)));
  // The preset value shows both outcomes: success replaces it, with nothing appended, and refusal
  // leaves it untouched.
  std::string strict = "kept";
  EXPECT_EQ(Utf16ToUtf8Strict(c.wide, strict), c.strict_ok);
  if (c.strict_ok) {
    EXPECT_EQ(strict, c.utf8);
    // Only accepted texts can make the round trip, since a lone surrogate has already turned into
    // U+FFFD.
    EXPECT_EQ(Utf8ToUtf16(strict), c.wide);
  } else {
    EXPECT_EQ(strict, "kept");
  }
}

// Some literals are split before "b" because that letter is a hex digit and would be read as part
// of the escape. EF BF BD is U+FFFD in UTF-8.
INSTANTIATE_TEST_SUITE_P(Cases, Utf16ToUtf8Test,
                         testing::Values(WideCase{u"", "", true}, WideCase{u"abc", "abc", true},
                                         WideCase{u"\u00E9\u90D1", "\xC3\xA9\xE9\x83\x91", true},
                                         WideCase{u"\U0001F600", "\xF0\x9F\x98\x80", true},
                                         WideCase{u"a\xD800" u"b", "a\xEF\xBF\xBD" "b", false},
                                         WideCase{u"\xDC00", "\xEF\xBF\xBD", false}));

TEST(Utf8Test, DecodeRefusesWhatTheStrictCheckRefuses) {
  // In order: two overlong forms of "/", the surrogate U+D800, U+110000 just above the last code
  // point, a sequence cut short, and a continuation byte without a lead.
  const char* const refused[] = {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE9\x83", "\x80"};
  for (const char* bytes : refused) {
    char32_t code = 0;
    // A length of 0 is how the decoder reports a refusal.
    EXPECT_EQ(DecodeUtf8At(bytes, 0, code), 0u) << testing::PrintToString(bytes);
    EXPECT_FALSE(IsValidUtf8(bytes));
    EXPECT_EQ(Utf8ToUtf16(bytes).front(), u'\xFFFD');
  }
}

// The check goes sixteen bytes at a time: each edge form is judged the same
// wherever it falls in a block, after ASCII or after Chinese text, at the
// end of the text or inside it.
TEST(Utf8Test, ValidityDoesNotDependOnWhereTheBytesFall) {
  // Many forms sit right at a limit: E0 A0 80 is U+0800, the smallest valid three-byte form, and
  // E0 9F BF lies just below it. ED 9F BF and EE 80 80 are the neighbours of the surrogate range.
  const std::pair<std::string, bool> forms[] = {
      {"\xE5\xBC\xA0", true},          {"\xEF\xBC\x8C", true},     {"\xC3\xA9", true},
      {"\xF0\x9F\x98\x80", true},      {"\xE0\xA0\x80", true},     {"\xED\x9F\xBF", true},
      {"\xF4\x8F\xBF\xBF", true},      {"\xEE\x80\x80", true},     {"\xC0\xAF", false},
      {"\xC1\xBF", false},             {"\xE0\x9F\xBF", false},    {"\xED\xA0\x80", false},
      {"\xF0\x8F\xBF\xBF", false},     {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
      {"\x80", false},                  {"\xE5\xBC\xA0\xBF", false}, {"\xE5\x41\xA0", false},
      {"\xE5\xBC", false},             {"\xF0\x9F\x98", false},     {"\xFF", false}};
  const std::string fillers[] = {"x", "\xE9\x83\x91"};
  for (const auto& [form, valid] : forms) {
    for (const std::string& filler : fillers) {
      for (size_t before = 0; before < 20; ++before) {
        // The lead grows by whole fillers, so a three-byte character is never cut and the lead
        // itself stays valid.
        std::string lead;
        while (lead.size() < before) lead += filler;
        // No filler begins with a continuation byte, so a truncated form cannot be completed by
        // what follows it.
        for (const std::string& after : {std::string(), std::string(20, 'y'), lead}) {
          const std::string text = lead + form + after;
          EXPECT_EQ(IsValidUtf8(text), valid) << testing::PrintToString(text);
        }
      }
    }
  }
}

// Bytes that are not UTF-8 become U+FFFD, NULs go, the rest stays.
TEST(Utf8Test, AppendCleanUtf8) {
  std::string out = "x";
  // The length of 9 is needed because the text holds a NUL. E5 BC before "b" is an unfinished
  // sequence and gives one U+FFFD for each of its two bytes.
  AppendCleanUtf8(out, std::string("a\xFF\xE5\xBC\xA0\0\xE5\xBC" "b", 9));
  EXPECT_EQ(out, "xa\xEF\xBF\xBD\xE5\xBC\xA0\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST(AsciiTest, CaseAndHexIgnoreOtherScripts) {
  EXPECT_TRUE(AsciiEqualsNoCase("Tel;type=cell", "TEL;TYPE=CELL"));
  // A9 and 89 differ only in bit 0x20, the ASCII case bit, so a comparison that ignored this bit
  // in every byte would wrongly call them equal.
  EXPECT_FALSE(AsciiEqualsNoCase("\xC3\xA9", "\xC3\x89"));
  EXPECT_TRUE(AsciiContainsNoCase("x;encoding=quoted-printable", "QUOTED-PRINTABLE"));
  EXPECT_EQ(AsciiLowerCopy(u"Ab\u00C9"), u"ab\u00C9");
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue(u'B'), 11);
  EXPECT_EQ(HexDigitValue('g'), -1);
}

}  // namespace
