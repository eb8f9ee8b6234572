/*
 * Checks the string helpers by value: trimming, splitting, replacing, case change, random text,
 * exception text, a formatted message box and MD5 text, often the wide form and the narrow "A"
 * form side by side. Two table-driven suites feed TrimString and SplitAny, and the other tests
 * call the helpers directly. Narrow cases with bytes such as D5 C5 need a process whose ANSI code
 * page is GBK. The message box goes to a scoped handler and the digested files lie in a temporary
 * folder, so no test waits for a user.
 */
#include "foundation/text/StringHelpers.h"

#include <set>
#include <stdexcept>

#include "platform/core/Seams.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

struct TrimCase {
  const char16_t* input;
  const char16_t* expected;
};

class TrimStringTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimStringTest, RemovesAnyMixOfBlanks) {
  EXPECT_EQ(TrimString(GetParam().input), GetParam().expected);
  const std::u16string in = GetParam().input, out = GetParam().expected;
  // The narrow input is made by cutting each char16_t to one byte. That is right only while the
  // table holds ASCII text.
  EXPECT_EQ(TrimStringA(std::string(in.begin(), in.end())), std::string(out.begin(), out.end()));
}

// Blanks inside the text stay ("a b\tc"), and a text of blanks alone ends empty.
INSTANTIATE_TEST_SUITE_P(Cases, TrimStringTest,
                         testing::Values(TrimCase{u"x\r\n", u"x"}, TrimCase{u" \tx\t ", u"x"}, TrimCase{u"\t x", u"x"},
                                         TrimCase{u"\n\r x \r\n\t", u"x"}, TrimCase{u"\r\n \t", u""},
                                         TrimCase{u"", u""}, TrimCase{u"a b\tc", u"a b\tc"}));

TEST(TrimStringTest, AnsiTextKeepsDoubleByteCharacters) {
  EXPECT_EQ(TrimStringA(" \xD5\xC5\xC8\xFD\r\n"), "\xD5\xC5\xC8\xFD");
}

TEST(TrimCharsTest, TrimsTheSet) {
  // The second argument is a set of characters, not a string to match: the inner "-" stays, and in
  // the next case both kinds of quote go from both ends in whatever order they come. An empty set
  // trims nothing.
  EXPECT_EQ(TrimChars(u"--a-b--", u"-"), u"a-b");
  EXPECT_EQ(TrimChars(u"\"'x'\"", u"\"'"), u"x");
  EXPECT_EQ(TrimChars(u"xxx", u"x"), u"");
  EXPECT_EQ(TrimChars(u"abc", u""), u"abc");
  EXPECT_EQ(TrimChars(u"", u"a"), u"");
}

// Only the outer two "@" may go. A trim that walked back byte by byte would also take the 0x40 and
// leave a lone 0x81.
TEST(TrimCharsTest, AnsiTrimKeepsATrailByteThatLooksLikeTheSet) {
  // GBK 0x81 0x40 is one character whose trail byte is "@".
  EXPECT_EQ(TrimCharsA("@\x81\x40@", "@"), "\x81\x40");
  // D5 C5 is a complete pair, so the "x" after it is a character of its own and is trimmed.
  EXPECT_EQ(TrimCharsA("\xD5\xC5x", "x"), "\xD5\xC5");
  // A byte the code page cannot read, inside the text, survives.
  EXPECT_EQ(TrimCharsA("--a\xD5-b--", "-"), "a\xD5-b");
}

struct SplitCase {
  const char16_t* text;
  const char16_t* delimiters;
  bool trim;
  std::vector<std::u16string> expected;
};

class SplitAnyTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitAnyTest, Splits) {
  // The vector starts with an entry to show that SplitAny appends to the caller's list and does
  // not clear it.
  std::vector<std::u16string> out = {u"kept"};
  SplitAny(GetParam().text, GetParam().delimiters, out, GetParam().trim);
  std::vector<std::u16string> expected = {u"kept"};
  expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
  EXPECT_EQ(out, expected);
}

// An empty piece between two delimiters is kept, but a delimiter at the very end starts no further
// piece: "a,,b," gives three pieces, not four. By the same rule "," gives one empty piece and ""
// gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitAnyTest,
    testing::Values(SplitCase{u"a,,b,", u",", false, {u"a", u"", u"b"}},
                    // Several delimiter characters lose no text.
                    SplitCase{u"ab;cd,ef", u",;", false, {u"ab", u"cd", u"ef"}},
                    SplitCase{u"a\tb c", u" \t\r\n", false, {u"a", u"b", u"c"}},
                    SplitCase{u" a , b ", u",", true, {u"a", u"b"}},
                    SplitCase{u"abc", u"", false, {u"abc"}},
                    SplitCase{u"", u",", false, {}},
                    SplitCase{u",", u",", false, {u""}}));

TEST(SplitAnyTest, NarrowForm) {
  std::vector<std::string> out;
  SplitAnyA("k=v; a=b", ";", out, true);
  EXPECT_EQ(out, (std::vector<std::string>{"k=v", "a=b"}));
}

// Seven characters in chunks of three give 3, 3 and 1. An exact multiple leaves no empty chunk at
// the end, and size 0 gives the whole text as one chunk.
TEST(SplitIntoChunksTest, Chunks) {
  const struct {
    const char16_t* text;
    size_t size;
    std::vector<std::u16string> expected;
  } cases[] = {
      {u"abcdefg", 3, {u"abc", u"def", u"g"}},
      {u"abcdef", 3, {u"abc", u"def"}},
      {u"ab", 3, {u"ab"}},
      {u"abc", 0, {u"abc"}},  // no endless loop
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> out;
    SplitIntoChunks(c.text, c.size, out);
    EXPECT_EQ(out, c.expected) << c.size;
  }
}

TEST(ReplaceTest, Replaces) {
  // Inserted text is not searched again: each of the three "a" becomes "aa" once, which makes six.
  EXPECT_EQ(ReplaceAll(u"aaa", u"a", u"aa"), u"aaaaaa");
  EXPECT_EQ(ReplaceAll(u"a.b.c", u".", u""), u"abc");
  // An empty search text matches nothing, so the text comes back unchanged.
  EXPECT_EQ(ReplaceAll(u"abc", u"", u"x"), u"abc");
  EXPECT_EQ(ReplaceAllA("a\r\nb", "\r\n", "\n"), "a\nb");
  EXPECT_EQ(ReplaceFirst(u"a.b.c", u".", u"-"), u"a-b.c");
  EXPECT_EQ(ReplaceFirst(u"abc", u"", u"x"), u"abc");
  // One pass over five spaces pairs them up and leaves three. Further passes leave two and then
  // one, so a single ReplaceAll would not be enough here.
  EXPECT_EQ(ReplaceAllRepeated(u"a     b", u"  ", u" "), u"a b");
  EXPECT_EQ(ReplaceAllRepeated(u"x", u"", u"y"), u"x");
  // A replacement holding the searched text would grow for ever.
  EXPECT_EQ(ReplaceAllRepeated(u"ab", u"a", u"aa"), u"aab");
  // The replacement can form a new match with the text before it: "aab" becomes "aba", then "baa",
  // where no "ab" is left.
  EXPECT_EQ(ReplaceAllRepeated(u"aab", u"ab", u"ba"), u"baa");
}

TEST(ContainsWhitespaceTest, Classifies) {
  EXPECT_FALSE(ContainsWhitespace(u""));
  // U+3000, the ideographic space, does not count as whitespace here.
  EXPECT_FALSE(ContainsWhitespace(u"ab\u3000"));
  // In each of these texts the whitespace is at index 1, so a failure prints the code of the
  // character that was missed.
  for (const char16_t* text : {u"a b", u"a\tb", u"a\rb", u"a\n"}) EXPECT_TRUE(ContainsWhitespace(text)) << int(text[1]);
}

TEST(ChangeCaseTest, UsesTheSystemTables) {
  // The accented Latin and the Cyrillic letter would stay as they are under an ASCII-only mapping.
  // True asks for lower case, false for upper.
  EXPECT_EQ(ChangeCase(u"AbC \u00c4\u0416", true), u"abc \u00e4\u0436");
  EXPECT_EQ(ChangeCase(u"abc \u00e4", false), u"ABC \u00c4");
  EXPECT_EQ(ChangeCaseA("AbC", true), "abc");
  EXPECT_EQ(ChangeCaseA("AbC", false), "ABC");
}

TEST(RandomTest, StringsUseLettersAndDigits) {
  const std::u16string text = GetRandomString(32);
  ASSERT_EQ(text.size(), 32u);
  for (char16_t c : text) {
    EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) << int(c);
  }
  // With 62 possible characters in 32 places, two equal strings mean a repeating generator, not
  // bad luck.
  EXPECT_NE(GetRandomString(32), text);
  EXPECT_EQ(GetRandomStringA(8).size(), 8u);
  EXPECT_EQ(GetRandomString(0), u"");
}

TEST(RandomTest, NumbersStayInRange) {
  std::set<uint32_t> seen;
  // The bound is exclusive, so 3 allows 0, 1 and 2, and 1 allows only 0. With even odds, the
  // chance that 200 draws miss one of three values is far below one in a billion.
  for (int i = 0; i < 200; ++i) {
    const uint32_t v = RandomNumber(3);
    EXPECT_LT(v, 3u);
    seen.insert(v);
    EXPECT_EQ(RandomNumber(1), 0u);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(ExceptionTextTest, ReadsAnsiOrUtf8) {
  // The two functions differ in how they read the exception's bytes, ANSI here and UTF-8 in the
  // next line, and both give the same wide text.
  EXPECT_EQ(GetExceptionText(std::runtime_error("\xD5\xC5 failed")), u"张 failed");
  EXPECT_EQ(GetExceptionTextUtf8(std::runtime_error("\xE5\xBC\xA0 failed")), u"张 failed");
}

TEST(MessageBoxFormatTest, ShowsTheFormattedText) {
  std::u16string text, caption;
  UINT type = 0;
  // The handler writes to the three locals by reference. They are declared before the box so that
  // they outlive it.
  seams::ScopedMessageBox box([&](HWND, const std::u16string& t, const std::u16string& c, UINT s) {
    text = t;
    caption = c;
    type = s;
    return IDOK;
  });
  // The IDOK that the handler returns must come back as the result of MessageBoxFormat.
  EXPECT_EQ(MessageBoxFormat(nullptr, u"ErrorCode:%u", u"GetLocalTimeValue", MB_OK | MB_ICONERROR, 5u), IDOK);
  EXPECT_EQ(text, u"ErrorCode:5");
  EXPECT_EQ(caption, u"GetLocalTimeValue");
  EXPECT_EQ(type, UINT(MB_OK | MB_ICONERROR));
}

TEST(DigestTextTest, HexOfTheDigest) {
  EXPECT_EQ(GetStringMd5("abc", true), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(GetStringMd5("abc", false), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(GetStringMd5("", true), "d41d8cd98f00b204e9800998ecf8427e");
  // The length is passed separately, so the NUL and the "b" after it are digested too.
  EXPECT_EQ(GetBytesMd5("a\0b", 3, true), "70350f6027bce3713f6b76473084309b");
  EXPECT_EQ(GetWStringMd5(u"abc", true), u"900150983cd24fb0d6963f7d28e17f72");
  // The wide form digests the ANSI bytes: 张 is D5 C5.
  const std::string gbk = GetBytesMd5("\xD5\xC5", 2, true);
  // Hex digits are ASCII, so widening the digest byte by byte gives the right text.
  EXPECT_EQ(GetWStringMd5(u"张", true), std::u16string(gbk.begin(), gbk.end()));
}

TEST(DigestTextTest, FileDigestsAndSameness) {
  testsupport::TempFolder folder;
  const std::u16string a = folder.File(u"a.bin"), b = folder.File(u"b.bin"), c = folder.File(u"c.bin");
  ASSERT_TRUE(testsupport::WriteFileBytes(a, "abc"));
  ASSERT_TRUE(testsupport::WriteFileBytes(b, "abc"));
  // The third file has the same length and differs in its last byte only, so comparing sizes could
  // not tell it apart.
  ASSERT_TRUE(testsupport::WriteFileBytes(c, "abd"));
  EXPECT_EQ(GetFileMd5(a, true), u"900150983cd24fb0d6963f7d28e17f72");
  EXPECT_TRUE(IsSameFileMd5(a, b));
  EXPECT_FALSE(IsSameFileMd5(a, c));
  // An unreadable file gives an empty text. Comparing two such texts would call two missing files
  // equal, which the last check rules out.
  EXPECT_EQ(GetFileMd5(folder.File(u"missing"), true), u"");
  EXPECT_FALSE(IsSameFileMd5(a, folder.File(u"missing")));
  // Two files that cannot be read are never the same.
  EXPECT_FALSE(IsSameFileMd5(folder.File(u"missing"), folder.File(u"gone")));
}

}  // namespace
