/*
 * Checks the test-support vCard reader from a single property line up to whole streams. Text goes
 * first through the line and parameter parsers, then through VCardReader over a string stream,
 * which unfolds lines, joins quoted-printable breaks and settles the card's version. The last test
 * goes the other way round: cards are written by the engine's VCardWriter and read back, so both
 * sides are held to the same escaping. Parse failures are compared by their exception text.
 */
#include "tests/support/vcard/VCardReader.h"

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/vcard/VCardWriter.h"
#include "tests/support/GTest.h"

namespace {

// Copied into a vector of pairs so that a comparison covers the order and repeated names, as in
// TEL;CELL;home:1, which gives TYPE twice.
std::vector<std::pair<std::string, std::string>> ParamList(const VCardParams& params) {
  return {params.begin(), params.end()};
}

// Gives an empty string when f throws nothing, so a comparison with a message fails then too.
// Exceptions other than std::runtime_error pass through to the test framework.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

struct LineCase {
  const char* line;
  const char* group;
  const char* name;
  std::vector<std::pair<std::string, std::string>> params;
  std::vector<std::string> values;
};

TEST(ParseVCardPropertyLineTest, Lines) {
  // The group ends at a dot ahead of the name: X-A.B;x=1:v gives group X-A and name B, while the
  // dot in the URL line comes after the colon and stays in the value. Parameter names come out in
  // upper case (x becomes X); their values keep their case, as home does.
  const LineCase cases[] = {
      {"item1.TEL;TYPE=CELL:123", "item1", "TEL", {{"TYPE", "CELL"}}, {"123"}},
      {"item2.NOTE:x", "item2", "NOTE", {}, {"x"}},
      {"N:Li;Lei;;;", "", "N", {}, {"Li", "Lei", "", "", ""}},
      {"NOTE:a\\,b\\;c\\nd\\\\", "", "NOTE", {}, {"a,b;c\nd\\"}},
      {"TEL;TYPE=\"a:1\":5", "", "TEL", {{"TYPE", "a:1"}}, {"5"}},
      {"TEL;CELL;home:1", "", "TEL", {{"TYPE", "CELL"}, {"TYPE", "home"}}, {"1"}},
      {"FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0x",
       "",
       "FN",
       {{"CHARSET", "UTF-8"}, {"ENCODING", "QUOTED-PRINTABLE"}},
       {"\xE5\xBC\xA0x"}},
      {"URL:http://a.b/c", "", "URL", {}, {"http://a.b/c"}},
      {"X-A.B;x=1:v", "X-A", "B", {{"X", "1"}}, {"v"}},
  };
  for (const LineCase& c : cases) {
    const VCardProperty p = ParseVCardPropertyLine(c.line);
    EXPECT_EQ(p.Group(), c.group) << c.line;
    EXPECT_EQ(p.Name(), c.name) << c.line;
    EXPECT_EQ(ParamList(p.Params()), c.params) << c.line;
    EXPECT_EQ(p.Values(), c.values) << c.line;
  }
  EXPECT_EQ(ErrorOf([] { ParseVCardPropertyLine("NOTE"); }), "Error parsing property, no ':' found");
  // This colon stands inside a quote that is not closed, so it does not end the parameters and the
  // line counts as having none.
  EXPECT_EQ(ErrorOf([] { ParseVCardPropertyLine("TEL;TYPE=\"a:b"); }),
            "Error parsing property, no ':' found");
  // 2.1 leaves backslashes alone but for "\;".
  EXPECT_EQ(ParseVCardPropertyLine("NOTE:C:\\new\\;x;y", kVCard21).Values(),
            (std::vector<std::string>{"C:\\new;x", "y"}));
}

TEST(ParseVCardParamsTest, Lists) {
  using P = std::vector<std::pair<std::string, std::string>>;
  // Whether a quoted comma splits depends on the parameter's name: TYPE and SORT-AS give two
  // entries, X keeps "1,2" as one. An empty value after the equals sign is kept, while a trailing
  // semicolon adds nothing.
  const std::pair<const char*, P> cases[] = {
      {"TYPE=HOME,WORK", {{"TYPE", "HOME"}, {"TYPE", "WORK"}}},
      {"type=\"HOME,WORK\"", {{"TYPE", "HOME"}, {"TYPE", "WORK"}}},
      {"X=1,2", {{"X", "1"}, {"X", "2"}}},
      {"X=\"1,2\"", {{"X", "1,2"}}},
      {"CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE", {{"CHARSET", "UTF-8"}, {"ENCODING", "QUOTED-PRINTABLE"}}},
      {"HOME;PREF", {{"TYPE", "HOME"}, {"TYPE", "PREF"}}},
      {"X=", {{"X", ""}}},
      {"TYPE=CELL;", {{"TYPE", "CELL"}}},
      {"SORT-AS=\"Li,Lei\"", {{"SORT-AS", "Li"}, {"SORT-AS", "Lei"}}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParamList(ParseVCardParams(text)), expected) << text;
  EXPECT_EQ(ErrorOf([] { ParseVCardParams("TYPE=\"HOME"); }), "Parsing error: not closed DQUOTE");
}

std::vector<VCard> ReadAllText(const std::string& text) {
  std::istringstream in(text);
  std::vector<VCard> cards;
  VCardReader(in).ReadAll(cards);
  return cards;
}

TEST(VCardReaderTest, LinesFoldsMarkersAndVersions) {
  // A fold loses its line break and one blank or tab, so "1" and " 23" give 123. The last END has
  // no line break after it and must still close its card.
  const std::vector<VCard> cards = ReadAllText(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\n 23\r\n\r\nNOTE:about VERSION 9\r\nEND:VCARD\r\n"
      "begin:vcard\nversion: 2.1 \nFN:a\n\tb\nend:vcard\n"
      "outside:ignored\nBEGIN:VCARD\nFN:c\nEND:VCARD");
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0].Version(), kVCard30);
  // VERSION sets the card's version and is not listed as a property; the empty line adds none
  // either.
  ASSERT_EQ(cards[0].Properties().size(), 2u);
  EXPECT_EQ(cards[0].Properties()[0].Values(), (std::vector<std::string>{"123"}));
  EXPECT_EQ(cards[0].Properties()[1].Name(), "NOTE");  // a word in a value is no VERSION line
  EXPECT_EQ(cards[1].Version(), kVCard21);
  EXPECT_EQ(cards[1].Properties()[0].Values(), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(cards[2].Version(), kVCard40);  // no VERSION line

  // A bad line inside a card ends the whole read with the parser's error instead of skipping that
  // card.
  EXPECT_EQ(ErrorOf([] { ReadAllText("BEGIN:VCARD\nNOTE\nEND:VCARD\n"); }),
            "Error parsing property, no ':' found");
}

TEST(VCardReaderTest, QuotedPrintableSoftBreaks) {
  // The first break falls inside a character: =E4=B8 and =89 must be joined before decoding to
  // give the second component. NOTE ends in a soft break right before END:VCARD, which must still
  // close the card and not be drawn into the value.
  const std::vector<VCard> cards = ReadAllText(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=BC=A0;=E4=B8=\r\n=89;;;\r\n"
      "NOTE;QUOTED-PRINTABLE:a=\r\nEND:VCARD\r\n");
  ASSERT_EQ(cards.size(), 1u);
  ASSERT_EQ(cards[0].Properties().size(), 2u);
  EXPECT_EQ(cards[0].Properties()[0].Values(),
            (std::vector<std::string>{"\xE5\xBC\xA0", "\xE4\xB8\x89", "", "", ""}));
  EXPECT_EQ(cards[0].Properties()[1].Values(), (std::vector<std::string>{"a"}));
}

TEST(VCardReaderTest, Windows) {
  const std::string text =
      "BEGIN:VCARD\nFN:a\nEND:VCARD\nBEGIN:VCARD\nFN:b\nEND:VCARD\nBEGIN:VCARD\nFN:c\nEND:VCARD\n";
  std::istringstream in(text);
  VCardReader reader(in);
  std::vector<VCard> cards;
  EXPECT_EQ(reader.ReadWindow(1, 1, cards), 2);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].Properties()[0].Values()[0], "b");
  // The next card's BEGIN was not consumed: the rest of the stream reads on.
  EXPECT_EQ(reader.ReadWindow(0, 5, cards), -1);
  // The vector holds just this call's card: "b" from the first window was replaced, not added to.
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].Properties()[0].Values()[0], "c");
}

// Whatever the writer escapes, the reader gives back.
TEST(VCardReaderTest, RoundTripsTheWriter) {
  const std::vector<std::string> cells = {
      "a;b", "a,b", "back\\slash", "C:\\new", "line\r\nbreak", "lf\nonly", "张三", "=3D", "end\\", ""};
  for (int32_t version : {kVCard21, kVCard30}) {
    VCard card(version);
    for (const std::string& cell : cells) card.AddProperty(VCardProperty("NOTE", {cell}, VCardParams()));
    // 2.1 does not escape backslashes, so one ending a component cannot be
    // told from an escaped separator; that case is for 3.0 only.
    const std::vector<std::string> name = {"Li;x", version == kVCard30 ? "Lei\\" : "Lei", "", "", ""};
    card.AddProperty(VCardProperty("N", name, VCardParams()));
    std::string text;
    VCardWriter(text).WriteCard(card);
    const std::vector<VCard> back = ReadAllText(text);
    ASSERT_EQ(back.size(), 1u) << text;
    // The one more is N, added after the notes. The empty cell counts too: its NOTE must come back
    // as a property with an empty value.
    ASSERT_EQ(back[0].Properties().size(), cells.size() + 1) << text;
    for (size_t i = 0; i < cells.size(); ++i) {
      std::string expected = cells[i];
      // A line break reads back as the writer's CR LF or LF form.
      const std::string got = back[0].Properties()[i].Values().at(0);
      if (expected.find('\n') != std::string::npos) {
        EXPECT_TRUE(got == expected || got == "line\nbreak" || got == "lf\r\nonly" || got == "line\r\nbreak")
            << version << " " << got;
      } else {
        EXPECT_EQ(got, expected) << "version " << version << "\n" << text;
      }
    }
    // N was added last. The semicolon in "Li;x" must stay inside its component, and the three
    // empty components at the end must survive.
    EXPECT_EQ(back[0].Properties().back().Values(), name)
        << text;
  }
}

}  // namespace
