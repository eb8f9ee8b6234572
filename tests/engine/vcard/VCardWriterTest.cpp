/*
 * Checks the exact text written for parameters, single property lines and whole cards. Components
 * go in plain and are escaped on the way out, by rules that depend on the vCard version;
 * parameters pass through VCardParams, which upper-cases and sorts their keys. One test feeds a
 * written value back into VCardProperty to show that the two sides agree. The last ones cover
 * cells that arrive already escaped, and the property builders.
 */
#include "engine/vcard/VCardWriter.h"

#include <string>
#include <vector>

#include "tests/support/vcard/VCardBuilders.h"
#include "tests/support/GTest.h"

namespace {

using Pieces = std::vector<std::string>;

// Uses Add rather than Set so that a repeated key keeps all its values.
VCardParams Params(std::vector<std::pair<std::string, std::string>> pairs) {
  VCardParams params;
  for (const auto& [key, value] : pairs) params.Add(key, value);
  return params;
}

std::string Line(const VCardProperty& property, int32_t version) {
  std::string out;
  VCardWriter(out).WriteProperty(property, version);
  return out;
}

struct LineCase {
  // Becomes the test's name, so it must be unique and hold only letters, digits and underscores.
  const char* label;
  int32_t version;
  VCardProperty property;
  std::string expected;
};

class WritePropertyTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(WritePropertyTest, WritesOneEscapedLine) {
  EXPECT_EQ(Line(GetParam().property, GetParam().version), GetParam().expected);
}

// In 3.0, backslashes, semicolons and commas inside a component are escaped, and CRLF, CR or LF
// each become one \n. In 2.1 only the semicolon gets a backslash; a line break, or an ENCODING
// parameter asking for it, turns the value to quoted-printable. There = becomes =3D and a break
// =0D=0A, so "x=1", CRLF, "y" starts x=3D1=0D=0Ay. The ENCODING parameter takes its sorted place,
// and is dropped in 3.0, where the value is not encoded that way. Quotes and breaks are removed
// from parameter values, and a comma makes the value quoted.
INSTANTIATE_TEST_SUITE_P(
    Lines, WritePropertyTest,
    ::testing::Values(
        LineCase{"typed_tel", kVCard30, VCardProperty("TEL", Pieces{"138"}, Params({{"type", "CELL"}})),
                 "TEL;TYPE=CELL:138\r\n"},
        LineCase{"params_sorted_by_key", kVCard21,
                 VCardProperty("ADR", Pieces{"", "", "Main St 5", "", "", "", ""},
                               Params({{"TYPE", "HOME"}, {"CHARSET", "GB2312"}})),
                 "ADR;CHARSET=GB2312;TYPE=HOME:;;Main St 5;;;;\r\n"},
        LineCase{"repeated_key_in_insertion_order", kVCard30,
                 VCardProperty("TEL", Pieces{"1"}, Params({{"TYPE", "HOME"}, {"TYPE", "VOICE"}})),
                 "TEL;TYPE=HOME;TYPE=VOICE:1\r\n"},
        LineCase{"quoted_param", kVCard30, VCardProperty("X-A", Pieces{"v"}, Params({{"X-LIST", "a,b"}})),
                 "X-A;X-LIST=\"a,b\":v\r\n"},
        LineCase{"param_quotes_and_breaks_dropped", kVCard30,
                 VCardProperty("X-A", Pieces{"v"}, Params({{"X-P", "a\"b\r\nc"}})), "X-A;X-P=abc:v\r\n"},
        LineCase{"group", kVCard30, VCardProperty::Grouped("item1", "TEL", "5"), "item1.TEL:5\r\n"},
        LineCase{"escapes_30", kVCard30, VCardProperty("NOTE", Pieces{"a;b,c\\d"}, {}), "NOTE:a\\;b\\,c\\\\d\r\n"},
        LineCase{"breaks_30", kVCard30, VCardProperty("NOTE", Pieces{"l1\r\nl2\rl3\nl4"}, {}),
                 "NOTE:l1\\nl2\\nl3\\nl4\r\n"},
        LineCase{"components_30", kVCard30, VCardProperty("N", Pieces{"O;Neil", "Ann", "", "", ""}, {}),
                 "N:O\\;Neil;Ann;;;\r\n"},
        LineCase{"escapes_21", kVCard21, VCardProperty("NOTE", Pieces{"a;b,c\\d"}, {}), "NOTE:a\\;b,c\\d\r\n"},
        LineCase{"breaks_21_quoted_printable", kVCard21, VCardProperty("NOTE", Pieces{"x=1\r\ny\nz"}, {}),
                 "NOTE;ENCODING=QUOTED-PRINTABLE:x=3D1=0D=0Ay=0D=0Az\r\n"},
        LineCase{"qp_param_in_sorted_place", kVCard21,
                 VCardProperty("ADR", Pieces{"", "", "a\nb", "", "", "", ""},
                               Params({{"TYPE", "HOME"}, {"CHARSET", "GB2312"}})),
                 "ADR;CHARSET=GB2312;ENCODING=QUOTED-PRINTABLE;TYPE=HOME:;;a=0D=0Ab;;;;\r\n"},
        LineCase{"qp_param_dropped_in_30", kVCard30,
                 VCardProperty("NOTE", Pieces{"a=b"}, Params({{"ENCODING", "QUOTED-PRINTABLE"}})), "NOTE:a=b\r\n"},
        LineCase{"qp_param_kept_in_21", kVCard21,
                 VCardProperty("NOTE", Pieces{"a=b"}, Params({{"ENCODING", "quoted-printable"}})),
                 "NOTE;ENCODING=QUOTED-PRINTABLE:a=3Db\r\n"},
        LineCase{"utf8_bytes_untouched_in_qp", kVCard21, VCardProperty("NOTE", Pieces{"张\n三"}, {}),
                 "NOTE;ENCODING=QUOTED-PRINTABLE:张=0D=0A三\r\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.label); });

TEST(VCardWriterTest, CardsAreFramedAndKeepPropertyOrder) {
  std::string out;
  VCard empty(kVCard21);
  VCard card(kVCard30);
  card.AddProperty(VCardProperty("TEL", Pieces{"138"}, Params({{"TYPE", "CELL"}})));
  card.AddProperty(MakeNameProperty("B", "A", "", "", ""));
  // An unknown version is framed as 3.0, the same fallback as VersionText.
  VCard odd_version(7);
  VCardWriter(out).WriteCards({empty, card, odd_version});
  EXPECT_EQ(out,
            "BEGIN:VCARD\r\nVERSION:2.1\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=CELL:138\r\nN:A;B;;;\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n");
}

TEST(VCardWriterTest, WrittenValuesReadBackThroughTheModel) {
  // Whatever a component holds, splitting the written value gives it back.
  const std::vector<std::string> components = {"a;b", "c,d", "e\\f", "g\\", "h\ni", ""};
  std::string out;
  VCardWriter(out).WriteProperty(VCardProperty("X-T", components, {}), kVCard30);
  ASSERT_EQ(out.substr(out.size() - 2), "\r\n");
  // The only line feed is the final one, so the break inside "h\ni" was written as an escape.
  EXPECT_EQ(out.find('\n'), out.size() - 1);
  // Skips the four bytes of "X-T:" and leaves off the closing CRLF, six bytes in all. The
  // component ending in a backslash is the hard one: its backslash must be doubled, or it would
  // shield the separator after it.
  const VCardProperty read("X-T", std::string_view(out).substr(4, out.size() - 6));
  EXPECT_EQ(read.Values(), components);
}

TEST(VCardWriterTest, WriteParamsJoinsPairs) {
  std::string out;
  VCardWriter(out).WriteParams(Params({{"type", "WORK"}, {"charset", "GB2312"}}));
  EXPECT_EQ(out, "CHARSET=GB2312;TYPE=WORK");
}

// A cell is split at its unescaped semicolons, and each component is unescaped and escaped again
// for the version. So a\\b;c,d holds the components a\b and c,d, written a\\b;c\,d in 3.0 but
// a\b;c,d in 2.1. Unlike UnescapeVCardValue, which drops the backslash of an unknown escape, this
// keeps it as text.
TEST(VCardWriterTest, StructuredCellsKeepEscapedSeparatorsInsideComponents) {
  struct Case {
    std::string cell;
    int32_t version;
    std::string expected;
  };
  const Case cases[] = {
      {"A;B;;;", kVCard30, "A;B;;;"},
      {"O\\;Neil;Ann;;;", kVCard30, "O\\;Neil;Ann;;;"},
      {"a\\\\b;c,d;;;", kVCard30, "a\\\\b;c\\,d;;;"},
      {"a\\\\b;c,d;;;", kVCard21, "a\\b;c,d;;;"},
      {";;l1\nl2;;;;", kVCard30, ";;l1\\nl2;;;;"},
      {";;x\\y;;;;", kVCard30, ";;x\\\\y;;;;"},  // a lone backslash is text
  };
  for (const Case& c : cases) {
    std::string out;
    vcardtext::AppendStructuredCell(out, c.cell, c.version, false);
    EXPECT_EQ(out, c.expected) << c.cell;
  }
}

TEST(VCardBuildersTest, ComponentsInVCardOrder) {
  EXPECT_EQ(MakeBirthdayProperty(1999, 1, 2).ValueText(), "1999-01-02");
  EXPECT_EQ(MakeBirthdayProperty(1999, 1, 2).Name(), "BDAY");
  // The year is padded to four digits, the month and day to two.
  EXPECT_EQ(MakeBirthdayProperty(812, 11, 30).ValueText(), "0812-11-30");
  EXPECT_EQ(MakeOrgProperty("Acme", {"Sales", "East"}).Values(), (std::vector<std::string>{"Acme", "Sales", "East"}));
  // The second argument is written first, so the call's order is not the value's order.
  EXPECT_EQ(MakeNameProperty("Ann", "Lee", "M", "Dr", "Jr").ValueText(), "Lee;Ann;M;Dr;Jr");
  const VCardProperty address = MakeAddressProperty("St", "City", "Reg", "100", "CN", "Box", "Ext",
                                                    Params({{"TYPE", "HOME"}}));
  // The last two text arguments, Box and Ext, move to the front of the value; the other five keep
  // their order.
  EXPECT_EQ(address.ValueText(), "Box;Ext;St;City;Reg;100;CN");
  EXPECT_EQ(address.Params().Get("TYPE"), "HOME");
}

}  // namespace
