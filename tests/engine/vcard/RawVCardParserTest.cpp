/*
 * Checks how raw vCard text is cut into cards and properties and how quoted-printable values are
 * decoded. SplitCards returns whole cards, which SerialiseCards turns back into text for
 * comparison, while ForEachCard hands each card to a visitor as views and can be stopped by it.
 * Normalise is checked against the same line-joining rules, and the smaller helpers for single
 * properties, parameters and delimiters are tested by themselves.
 */
#include "engine/vcard/RawVCardParser.h"

#include <string>
#include <vector>

#include "tests/support/GTest.h"

namespace {

struct CardsCase {
  const char* name;
  std::string input;
  std::string cards;  // SerialiseCards of the result
};

class SplitCardsTest : public testing::TestWithParam<CardsCase> {};

// The expected text has LF line ends, upper-case markers and no group prefixes, whatever the input
// had. Values appear decoded while their ENCODING parameter stays, so parsing this text again
// could decode a value twice.
TEST_P(SplitCardsTest, Cards) {
  EXPECT_EQ(SerialiseCards(RawVCardParser::SplitCards(GetParam().input)), GetParam().cards);
}

// Lines are joined before they are decoded. In the first case a soft break cuts a character in
// two, and only the joined =E4=B8=89 gives 三. A fold loses its line break and one blank, so "a
// long" and "  note" keep one space between them, while a soft break loses the "=" and the line
// break but no blank of the next line. Both can meet in one value: in fold_then_soft_break, x, the
// folded y, the soft-broken =42 and the tab-folded z give xyBz.
const CardsCase kCardsCases[] = {
    {"android_2_1_quoted_printable",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0;=E4=B8=89;;;\r\n"
     "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0=E4=B8=\r\n=89\r\nTEL;CELL:138\r\nEND:VCARD\r\n",
     "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:张;三;;;\n"
     "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:张三\nTEL;CELL:138\nEND:VCARD\n"},
    {"soft_break_before_plain_text",
     "BEGIN:VCARD\nNOTE;ENCODING=QUOTED-PRINTABLE:line one=0D=0A=\nline two\nEND:VCARD\n",
     "BEGIN:VCARD\nNOTE;ENCODING=QUOTED-PRINTABLE:line one\r\nline two\nEND:VCARD\n"},
    {"lower_case_encoding_and_hex",
     "BEGIN:VCARD\nNOTE;encoding=quoted-printable:caf=c3=a9 =3d ok\nEND:VCARD\n",
     "BEGIN:VCARD\nNOTE;encoding=quoted-printable:café = ok\nEND:VCARD\n"},
    {"soft_break_never_eats_the_end_marker",
     "BEGIN:VCARD\nNOTE;QUOTED-PRINTABLE:a=\nEND:VCARD\n", "BEGIN:VCARD\nNOTE;QUOTED-PRINTABLE:a\nEND:VCARD\n"},
    {"iphone_3_0_folding_and_groups",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:a long\r\n  note\r\nitem1.TEL;type=CELL:123\r\nitem1.X-ABLabel:x\r\nEND:VCARD\r\n",
     "BEGIN:VCARD\nVERSION:3.0\nNOTE:a long note\nTEL;type=CELL:123\nX-ABLabel:x\nEND:VCARD\n"},
    {"lower_case_markers", "begin:vcard\nFN:a\nend:vcard\nBegin:VCard\nFN:b\nEnd:VCard\n",
     "BEGIN:VCARD\nFN:a\nEND:VCARD\nBEGIN:VCARD\nFN:b\nEND:VCARD\n"},
    {"marker_inside_a_value_does_not_cut",
     "BEGIN:VCARD\nNOTE:see END:VCARD here\nFN:a\nEND:VCARD\n",
     "BEGIN:VCARD\nNOTE:see END:VCARD here\nFN:a\nEND:VCARD\n"},
    {"nested_agent_card_skipped",
     "BEGIN:VCARD\nFN:outer\nAGENT:\nBEGIN:VCARD\nFN:inner\nEND:VCARD\nTEL:1\nEND:VCARD\n",
     "BEGIN:VCARD\nFN:outer\nAGENT:\nTEL:1\nEND:VCARD\n"},
    // An unclosed last card keeps what was read of it.
    {"unclosed_last_card_kept", "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B",
     "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\nEND:VCARD\n"},
    {"cr_only_line_ends", "BEGIN:VCARD\rN:A;B\rNOTE:x\r y\rEND:VCARD\rBEGIN:VCARD\rFN:C\rEND:VCARD\r",
     "BEGIN:VCARD\nN:A;B\nNOTE:xy\nEND:VCARD\nBEGIN:VCARD\nFN:C\nEND:VCARD\n"},
    {"lines_that_are_no_property",
     "BEGIN:VCARD\nX-NOTE\n1TEL:2\n=41\n\n:x\nFN:ok\nEND:VCARD\n", "BEGIN:VCARD\nFN:ok\nEND:VCARD\n"},
    {"quoted_parameter_keeps_colon",
     "BEGIN:VCARD\nTEL;TYPE=\"a:b;c\":5\nEND:VCARD\n", "BEGIN:VCARD\nTEL;TYPE=\"a:b;c\":5\nEND:VCARD\n"},
    {"text_outside_cards_ignored", "junk\nFN:x\nBEGIN:VCARD\nFN:y\nEND:VCARD\ntrailer",
     "BEGIN:VCARD\nFN:y\nEND:VCARD\n"},
    {"card_without_properties", "BEGIN:VCARD\nEND:VCARD\n", ""},
    // RFC 2045 6.7: the line after a soft break goes on as it is, a leading
    // blank included, and blanks after the "=" are no part of it.
    {"soft_break_before_a_blank",
     "BEGIN:VCARD\nNOTE;ENCODING=QUOTED-PRINTABLE:to come=\r\n to the aid\nEND:VCARD\n",
     "BEGIN:VCARD\nNOTE;ENCODING=QUOTED-PRINTABLE:to come to the aid\nEND:VCARD\n"},
    {"soft_break_with_blanks_after_it", "BEGIN:VCARD\nNOTE;QUOTED-PRINTABLE:a= \t\nb\nEND:VCARD\n",
     "BEGIN:VCARD\nNOTE;QUOTED-PRINTABLE:ab\nEND:VCARD\n"},
    // A BEGIN:VCARD that is no AGENT's value closes the card that lost its
    // END:VCARD; the cards after it are read.
    {"lost_end_closes_the_card", "BEGIN:VCARD\nFN:A\nBEGIN:VCARD\nFN:B\nEND:VCARD\nBEGIN:VCARD\nFN:C\nEND:VCARD\n",
     "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\nEND:VCARD\nBEGIN:VCARD\nFN:C\nEND:VCARD\n"},
    {"agent_with_parameters_holds_a_card",
     "BEGIN:VCARD\nFN:a\nitem1.AGENT;TYPE=x:\nBEGIN:VCARD\nFN:i\nEND:VCARD\nEND:VCARD\n",
     "BEGIN:VCARD\nFN:a\nAGENT;TYPE=x:\nEND:VCARD\n"},
    {"agent_with_a_value_holds_none",
     "BEGIN:VCARD\nAGENT;VALUE=uri:http://x\nBEGIN:VCARD\nFN:b\nEND:VCARD\n",
     "BEGIN:VCARD\nAGENT;VALUE=uri:http://x\nEND:VCARD\nBEGIN:VCARD\nFN:b\nEND:VCARD\n"},
    // A line that is no property goes on the value before it, after a line
    // break; not on a marker, and never a property line or a marker itself.
    {"value_over_lines_that_are_no_property",
     "BEGIN:VCARD\nTITLE:Sales\r\nSouth India\nX-A:1\nBEGIN:VCARD\n2nd\nFN:b\nEND:VCARD\nloose\n",
     "BEGIN:VCARD\nTITLE:Sales\nSouth India\nX-A:1\nEND:VCARD\nBEGIN:VCARD\nFN:b\nEND:VCARD\n"},
    {"soft_breaks_over_three_lines",
     "BEGIN:VCARD\nNOTE;QUOTED-PRINTABLE:a=\n=41=\nb=\r\nc\nEND:VCARD\n",
     "BEGIN:VCARD\nNOTE;QUOTED-PRINTABLE:aAbc\nEND:VCARD\n"},
    {"fold_then_soft_break",
     "BEGIN:VCARD\nNOTE;ENCODING=QUOTED-PRINTABLE:x\n y=\n=42\n\tz\nEND:VCARD\n",
     "BEGIN:VCARD\nNOTE;ENCODING=QUOTED-PRINTABLE:xyBz\nEND:VCARD\n"},
    {"soft_break_only_on_quoted_printable_lines", "BEGIN:VCARD\nNOTE:a=\nFN:b\nEND:VCARD",
     "BEGIN:VCARD\nNOTE:a=\nFN:b\nEND:VCARD\n"},
};

// GoogleTest builds the test names from these strings, so each has to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Shapes, SplitCardsTest, testing::ValuesIn(kCardsCases),
                         [](const testing::TestParamInfo<CardsCase>& i) { return i.param.name; });

// Parse cuts a single line into name, parameters and value and decodes the value when the
// parameters ask for it. The semicolons of N stay in the value; splitting it into components is
// left to the caller.
TEST(RawVCardPropertyTest, ParsesNameParamsAndValue) {
  const RawVCardProperty n =
      RawVCardProperty::Parse("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0;=E4=B8=89;;;");
  EXPECT_EQ(n.Name(), "N");
  EXPECT_EQ(n.Params(), (std::vector<std::string>{"CHARSET=UTF-8", "ENCODING=QUOTED-PRINTABLE"}));
  EXPECT_EQ(n.Value(), "\xE5\xBC\xA0;\xE4\xB8\x89;;;");

  // The doubled semicolon gives an empty parameter that Params() keeps and Serialise() drops.
  // HasParam finds CELL behind its TYPE= prefix, and it minds the case.
  const RawVCardProperty tel = RawVCardProperty::Parse("TEL;TYPE=CELL;;X:123");
  EXPECT_EQ(tel.Name(), "TEL");
  EXPECT_EQ(tel.Params(), (std::vector<std::string>{"TYPE=CELL", "", "X"}));
  EXPECT_EQ(tel.Value(), "123");
  EXPECT_TRUE(tel.HasParam("CELL"));
  EXPECT_FALSE(tel.HasParam("cell"));
  EXPECT_EQ(tel.Serialise(), "TEL;TYPE=CELL;X:123");

  // An empty name is the sign that the line was no property, here for want of a colon. An empty
  // value is no such sign: "FN:" is a property.
  EXPECT_EQ(RawVCardProperty::Parse("X-NOTE").Name(), "");
  EXPECT_EQ(RawVCardProperty::Parse("FN:").Value(), "");
  EXPECT_EQ(RawVCardProperty::Parse("VERSION:3.0").Name(), "VERSION");
}

TEST(ForEachCardTest, ViewsAndStop) {
  // The first card covers a semicolon inside quotes, which must not split the parameter, and a
  // fold in a quoted-printable value: "=41" and " folded" join to "=41folded", which decodes to
  // "Afolded".
  const std::string text =
      "BEGIN:VCARD\r\nTEL;TYPE=\"a;b\";X:1\r\nN;ENCODING=QUOTED-PRINTABLE:=41\r\n folded\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:second\r\nEND:VCARD\r\n";
  std::vector<std::string> seen;
  size_t last_consumed = 0;
  // The views are copied into strings during the visit, so the comparison after the scan does not
  // depend on how long the card's arena lives. The params view keeps its leading semicolon, and is
  // empty for a property without parameters.
  EXPECT_TRUE(RawVCardParser::ForEachCard(text, [&](const auto& properties, size_t consumed) {
    for (const RawVCardParser::PropertyView& p : properties)
      seen.push_back(std::string(p.name) + "|" + std::string(p.params) + "|" + std::string(p.value) +
                     (p.decoded ? "|decoded" : ""));
    last_consumed = consumed;
    return true;
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"TEL|;TYPE=\"a;b\";X|1", "N|;ENCODING=QUOTED-PRINTABLE|Afolded|decoded",
                                            "FN||second"}));
  // The count passed with the last card runs to the end of the text, so it includes the line break
  // after END:VCARD.
  EXPECT_EQ(last_consumed, text.size());
  EXPECT_EQ(RawVCardParser::SplitParams(";TYPE=\"a;b\";X"), (std::vector<std::string>{"TYPE=\"a;b\"", "X"}));
  // Each parameter is announced by a semicolon, so a lone ";" means one empty parameter and an
  // empty string means none.
  EXPECT_EQ(RawVCardParser::SplitParams(";"), std::vector<std::string>{""});
  EXPECT_TRUE(RawVCardParser::SplitParams("").empty());

  size_t cards = 0;
  // The first call raises cards to 1, and 1 < 1 is false, so the scan ends there although a second
  // card follows. ForEachCard passes that stop on as its own false result.
  EXPECT_FALSE(RawVCardParser::ForEachCard(text, [&cards](const auto&, size_t) { return ++cards < 1; }));
  EXPECT_EQ(cards, 1u) << "the visitor stops the scan";
}

// Views into the text and into the card's arena (joined lines, decoded
// values) side by side in one card, with a colon quoted in a parameter.
TEST(ForEachCardTest, ViewsOfJoinedDecodedAndPlainLinesTogether) {
  // The value begins after the first colon outside quotes, so X-A has the value v:w. NOTE is
  // joined but not marked decoded, as the flag stands for quoted-printable only. FN joins to
  // =42=43 and gives BC, which also shows that the encoding parameter is matched in any case.
  const std::string text =
      "BEGIN:VCARD\nNOTE:one\n two\nX-A;TYPE=\"a:b\";Q:v:w\nFN;Encoding=Quoted-Printable:=42=\n=43\n"
      "ORG;X=\"q\":plain\nTITLE;ENCODING=QUOTED-PRINTABLE:=44\nADR;X=\"unclosed:x\nEND:VCARD\n";
  std::vector<std::string> seen;
  RawVCardParser::ForEachCard(text, [&](const auto& properties, size_t) {
    for (const RawVCardParser::PropertyView& p : properties)
      seen.push_back(std::string(p.name) + "|" + std::string(p.params) + "|" + std::string(p.value) +
                     (p.decoded ? "|decoded" : ""));
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"NOTE||onetwo", "X-A|;TYPE=\"a:b\";Q|v:w",
                                            "FN|;Encoding=Quoted-Printable|BC|decoded", "ORG|;X=\"q\"|plain",
                                            "TITLE|;ENCODING=QUOTED-PRINTABLE|D|decoded"}))
      << "a colon only inside quotes leaves the line out";
}

TEST(QuotedPrintableTest, DecodesAsRfc2045) {
  // An "=" is dropped only as part of a valid sequence or a soft break; otherwise it stays and
  // decoding goes on behind it. In "==41" the first one has no two hex digits after it and is
  // kept, then =41 gives A. A decoded =3B is an ordinary semicolon, so "x;=3B;y" no longer tells
  // it from the separators.
  const std::pair<const char*, const char*> cases[] = {
      {"=41bc", "Abc"},       // literal characters kept
      {"=4x", "=4x"},         // an invalid sequence stays
      {"=e5=bc=a0", "\xE5\xBC\xA0"},
      {"a=\r\nb", "ab"},      // soft line break
      {"a=\nb", "ab"},
      {"100=", "100"},        // a soft break that ends the value
      {"=", ""},
      {"=4", "=4"},
      {"x;=3B;y", "x;;;y"},
      {"", ""},
      {"==41", "=A"},          // an "=" before a sequence stays
      {"=\r", "=\r"},          // a CR alone at the end is no soft break
      {"=\rx", "=\rx"},
      {"a=\r\n", "a"},
      {"=E5=BC=A0=E4=B8=89 x=", "\xE5\xBC\xA0\xE4\xB8\x89 x"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DecodeQuotedPrintableText(in), out) << in;

  // Appended after what is there, also from a view into the same string.
  std::string out = "N:";
  AppendQuotedPrintableDecoded("=E5=BC=A0", out);
  EXPECT_EQ(out, "N:\xE5\xBC\xA0");
  // The source is a view into the string being appended to. Growing it can move its buffer and
  // leave the view dangling, and the 64 extra characters make the string too long for the usual
  // small-string storage. The six characters =41=42 have to arrive as AB, with the old content
  // unchanged.
  std::string self = "=41=42" + std::string(64, 'x');
  AppendQuotedPrintableDecoded(std::string_view(self).substr(0, 6), self);
  EXPECT_EQ(self, "=41=42" + std::string(64, 'x') + "AB");
}

TEST(NormaliseTest, Lines) {
  // CRLF becomes LF, but a lone CR stays in a text that also has line feeds, unlike in the CR-only
  // card above. The lines c, " d" and a tabbed e fold to cde, and the prefixes item2. and x_1. go.
  EXPECT_EQ(RawVCardParser::Normalise("a\r\nb\rc\n d\n\te\nitem2.TEL:5\nx_1.y:z\n"),
            "a\nb\rcde\nTEL:5\ny:z\n");
  // The same soft breaks and runs of a value as the card scanner.
  EXPECT_EQ(RawVCardParser::Normalise("N;QUOTED-PRINTABLE:a=\n b\nADR:;;x\\\ny;z\nEND:VCARD\nw\n"),
            "N;QUOTED-PRINTABLE:a b\nADR:;;x\\\ny;z\nEND:VCARD\nw\n");
  // BEGIN:VCARD and its line feed take 12 characters, so offset 12 puts ADR right after the
  // marker. The line "y;z" has no colon and therefore stays in the address value, with its line
  // break.
  EXPECT_EQ(SerialiseCards(RawVCardParser::SplitCards("BEGIN:VCARD\nADR:;;x\\\ny;z\nEND:VCARD\n"))
                .find("ADR:;;x\\\ny;z"),
            12u);
}

TEST(SplitByDelimiterTest, Pieces) {
  // An empty piece is kept at the start and in the middle but not after a final delimiter, so
  // "a;;b;" gives three pieces rather than four. Empty text gives no piece at all, not one empty
  // one.
  EXPECT_EQ(SplitByDelimiter("a;;b;", ';'), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitByDelimiter(";a", ';'), (std::vector<std::string>{"", "a"}));
  EXPECT_TRUE(SplitByDelimiter("", ';').empty());
  EXPECT_EQ(SplitByDelimiter("x-apple:456", ':'), (std::vector<std::string>{"x-apple", "456"}));
}

}  // namespace
