/*
 * Runs tables of input and expected text through the two halves of the URL escaper, one
 * parameterised suite for each. ForTransfer must make an address fit to send and leave alone what
 * is already legal or already escaped; DecodePercent must turn valid escapes back into bytes. The
 * cases share no state, so a new one is just another row.
 */
#include "foundation/net/UrlEscape.h"

#include "tests/support/GTest.h"

namespace {

struct EscapeCase {
  std::string url;
  std::string expected;
};

class UrlForTransfer : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(UrlForTransfer, EscapesOnlyWhatCannotStand) {
  EXPECT_EQ(urlescape::ForTransfer(GetParam().url), GetParam().expected);
}

// A percent sign without two hex digits after it is itself escaped, so "100%" ends in %25 and
// "%zz" becomes "%25zz", while "%41" stays. In the last row D6 D0 is not valid UTF-8; code page
// 936 reads it as U+4E2D, which goes out as E4 B8 AD, the same as the row that gives that
// character in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlForTransfer,
    ::testing::Values(EscapeCase{"http://h/a b", "http://h/a%20b"},
                      // "+" and valid escapes reach the server unchanged.
                      EscapeCase{"http://h/s?q=a+b%2Bc", "http://h/s?q=a+b%2Bc"},
                      EscapeCase{"http://h/%41%7e", "http://h/%41%7e"},
                      EscapeCase{"http://h/100%", "http://h/100%25"},
                      EscapeCase{"http://h/%zz", "http://h/%25zz"},
                      EscapeCase{"http://h/\xE4\xB8\xAD", "http://h/%E4%B8%AD"},
                      EscapeCase{"http://h/a\"<>\\^`{|}", "http://h/a%22%3C%3E%5C%5E%60%7B%7C%7D"},
                      EscapeCase{"http://h/\r\n", "http://h/%0D%0A"},
                      EscapeCase{"http://u@h:8/p;x=1?a=1&b=(2)#f", "http://u@h:8/p;x=1?a=1&b=(2)#f"},
                      // Not UTF-8: read as the system code page (936 here).
                      EscapeCase{"http://h/\xD6\xD0", "http://h/%E4%B8%AD"}));

struct DecodeCase {
  std::string text;
  std::string expected;
};

class UrlDecodePercent : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(UrlDecodePercent, DecodesValidEscapesOnly) {
  EXPECT_EQ(urlescape::DecodePercent(GetParam().text), GetParam().expected);
}

// A plus stays a plus, as only percent escapes are decoded. A broken escape is copied as it stands
// and decoding goes on behind it: "%g0%2f" keeps "%g0" and still turns "%2f" into a slash.
INSTANTIATE_TEST_SUITE_P(Cases, UrlDecodePercent,
                         ::testing::Values(DecodeCase{"a%20b+c", "a b+c"}, DecodeCase{"%E4%B8%AD", "\xE4\xB8\xAD"},
                                           DecodeCase{"100%", "100%"}, DecodeCase{"%2", "%2"},
                                           DecodeCase{"%g0%2f", "%g0/"}));

}  // namespace
