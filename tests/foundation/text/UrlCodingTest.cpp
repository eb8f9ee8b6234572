/*
 * Checks percent coding of single texts and whole URLs, the telling of UTF-8 from ANSI bytes, and
 * the building of query strings. One table type serves the encode, decode and normalize suites.
 * Two rules run through the cases: decoding or normalizing a result again must not change it, and
 * text in the ANSI code page ends as UTF-8 when a URL is normalized or decoded to UTF-8. The cases
 * with D5 C5 need GBK as that code page.
 */
#include "foundation/text/UrlCoding.h"

#include "tests/support/GTest.h"

namespace {

// The flag is the second argument of UrlEncode and NormalizeUrl. The decode suite does not read
// it, so its rows just hold false.
struct CodingCase {
  const char* input;
  bool keep;
  const char* expected;
};

class UrlEncodeTest : public testing::TestWithParam<CodingCase> {};

TEST_P(UrlEncodeTest, Encodes) {
  EXPECT_EQ(UrlEncode(GetParam().input, GetParam().keep), GetParam().expected);
}

// With the flag set, structure characters such as "/", "?" and "&" stay, and so does a complete
// escape: "%2f" is left alone, while without the flag its "%" becomes "%25". "%4" is not a
// complete escape, so its "%" is escaped in either mode. A space becomes "%20", never "+", and a
// raw plus becomes "%2B" even with the flag.
INSTANTIATE_TEST_SUITE_P(Cases, UrlEncodeTest,
                         testing::Values(CodingCase{"a b+c/d", false, "a%20b%2Bc%2Fd"},
                                         CodingCase{"a b+c/d", true, "a%20b%2Bc/d"},
                                         CodingCase{"%2f", true, "%2f"},
                                         CodingCase{"%2f", false, "%252f"},
                                         CodingCase{"%4", true, "%254"},
                                         CodingCase{"x_y-z.*~", false, "x_y-z.*%7E"},
                                         CodingCase{"\xE5\xBC\xA0", false, "%E5%BC%A0"},
                                         CodingCase{"http://h/p?a=1&b=2", true, "http://h/p?a=1&b=2"},
                                         CodingCase{"", false, ""}));

class UrlDecodeTest : public testing::TestWithParam<CodingCase> {};

TEST_P(UrlDecodeTest, Decodes) { EXPECT_EQ(UrlDecode(GetParam().input), GetParam().expected); }

// Incomplete or non-hex escapes ("%4", "100%", "%zz") are copied unchanged and not dropped.
INSTANTIATE_TEST_SUITE_P(Cases, UrlDecodeTest,
                         testing::Values(
                             // A plus stays a plus, raw or escaped; letters stay escaped.
                             CodingCase{"%41%42+%2B%7e", false, "%41%42++~"},
                             CodingCase{"a+b", false, "a+b"},
                             CodingCase{"%4", false, "%4"},
                             CodingCase{"100%", false, "100%"},
                             CodingCase{"%zz", false, "%zz"},
                             CodingCase{"%20%22", false, " \""},
                             CodingCase{"%E5%BC%A0", false, "\xE5\xBC\xA0"},
                             // Structure characters and "%" itself stay escaped, so a
                             // second decode cannot change the text.
                             CodingCase{"%26%2F%3D%3F", false, "%26%2F%3D%3F"},
                             CodingCase{"%2541", false, "%2541"}));

// "%2B+%20" decodes to two pluses and a space. The second run leaves them alone because a plus is
// not read as a space.
TEST(UrlDecodeTest, DecodingTwiceChangesNothing) {
  for (const char* text : {"%2541", "a%252Fb", "%E5%BC%A0%20x", "%2B+%20"}) {
    const std::string once = UrlDecode(text);
    EXPECT_EQ(UrlDecode(once), once) << text;
  }
}

class NormalizeUrlTest : public testing::TestWithParam<CodingCase> {};

TEST_P(NormalizeUrlTest, Normalizes) {
  EXPECT_EQ(NormalizeUrl(GetParam().input, GetParam().keep), GetParam().expected);
}

// A raw plus and "%2B" must stay distinct, because many servers read a plus in a query as a space.
// A lone "%" becomes "%25", and the hex digits of escaped UTF-8 come out in upper case. Without
// the flag the text is treated as one component, so its "/" is escaped too.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeUrlTest,
    testing::Values(CodingCase{"http://h/a b", true, "http://h/a%20b"},
                    CodingCase{"http://h/q?x=a+b&y=%2B", true, "http://h/q?x=a+b&y=%2B"},
                    CodingCase{"http://h/%2541", true, "http://h/%2541"},
                    CodingCase{"http://h/a%2Fb?c=%26", true, "http://h/a%2Fb?c=%26"},
                    CodingCase{"http://h/p#top", true, "http://h/p#top"},
                    CodingCase{"http://h/a\"b<c>", true, "http://h/a%22b%3Cc%3E"},
                    CodingCase{"http://h/100%", true, "http://h/100%25"},
                    CodingCase{"http://h/%e5%bc%a0", true, "http://h/%E5%BC%A0"},
                    // Raw UTF-8, raw GBK and escaped GBK all end as escaped UTF-8.
                    CodingCase{"http://h/\xE5\xBC\xA0", true, "http://h/%E5%BC%A0"},
                    CodingCase{"http://h/\xD5\xC5", true, "http://h/%E5%BC%A0"},
                    CodingCase{"http://h/%D5%C5", true, "http://h/%E5%BC%A0"},
                    CodingCase{"a/b c", false, "a%2Fb%20c"},
                    CodingCase{"", true, ""}));

TEST(NormalizeUrlTest, IsStable) {
  for (const char* url : {"http://h/a b?x=%2B+1", "http://h/\xD5\xC5%2541", "http://h/%"}) {
    const std::string once = NormalizeUrl(url, true);
    EXPECT_EQ(NormalizeUrl(once, true), once) << url;
  }
}

TEST(UrlDecodeToUtf8Test, AnsiBecomesUtf8) {
  // The escapes are decoded first and the bytes judged afterwards: D5 C5 is not valid UTF-8, so it
  // is read as ANSI, while the bytes of the next case are UTF-8 already and pass unchanged.
  EXPECT_EQ(UrlDecodeToUtf8("%D5%C5.txt"), "\xE5\xBC\xA0.txt");
  EXPECT_EQ(UrlDecodeToUtf8("%E5%BC%A0.txt"), "\xE5\xBC\xA0.txt");
  EXPECT_EQ(UrlDecodeToUtf8("a%20b"), "a b");
}

struct Utf8Case {
  const char* bytes;
  bool expected;
};

class IsUtf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(IsUtf8Test, Classifies) { EXPECT_EQ(IsUtf8(GetParam().bytes), GetParam().expected) << GetParam().bytes; }

// Empty and pure ASCII text give false, so a true result means that at least one multi-byte
// sequence was found, and false alone does not mean that the bytes are invalid. In the GBK case D5
// announces one continuation byte in the range 80 to BF, and C5 is outside it.
INSTANTIATE_TEST_SUITE_P(Cases, IsUtf8Test,
                         testing::Values(Utf8Case{"", false}, Utf8Case{"abc", false}, Utf8Case{"\xC3\xA9", true},
                                         Utf8Case{"a\xE5\xBC\xA0z", true}, Utf8Case{"\xF0\x9F\x98\x80", true},
                                         Utf8Case{"\xC3", false}, Utf8Case{"\xBC", false},
                                         Utf8Case{"\xC0\x80", false},          // overlong
                                         Utf8Case{"\xED\xA0\x80", false},      // surrogate
                                         Utf8Case{"\xF4\x90\x80\x80", false},  // above U+10FFFF
                                         Utf8Case{"\xF8\x88\x80\x80\x80", false},
                                         Utf8Case{"\xD5\xC5\xC8\xFD", false}));  // GBK

TEST(QueryStringTest, PairsInKeyOrder) {
  // "b" is listed first, but std::map sorts its keys, so the query starts with "a".
  const std::map<std::string, std::string> values = {{"b", "2"}, {"a", "x y"}};
  EXPECT_EQ(BuildQueryString(values, true), "a=x%20y&b=2");
  EXPECT_EQ(BuildQueryString(values, false), "a=x y&b=2");
  // "&" and "=" inside a value must be escaped, or the text would read as a second pair.
  EXPECT_EQ(BuildQueryString({{"k", "a&b=c"}}, true), "k=a%26b%3Dc");
  EXPECT_EQ(BuildQueryString({}, true), "");
}

// The joining character depends on the URL: "?" when it has none, "&" when a query is already
// there, and nothing when it ends in "?" or "&".
TEST(QueryStringTest, AppendJoinsOnce) {
  const std::map<std::string, std::string> values = {{"a", "1"}};
  EXPECT_EQ(AppendQueryString("http://h/p", values, true), "http://h/p?a=1");
  EXPECT_EQ(AppendQueryString("http://h/Index/Ad/newClientAd?", values, true), "http://h/Index/Ad/newClientAd?a=1");
  EXPECT_EQ(AppendQueryString("http://h/p?x=1", values, true), "http://h/p?x=1&a=1");
  EXPECT_EQ(AppendQueryString("http://h/p?x=1&", values, true), "http://h/p?x=1&a=1");
}

}  // namespace
