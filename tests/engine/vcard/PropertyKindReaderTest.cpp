#include "engine/vcard/PropertyKindReader.h"

#include <string>
#include <vector>

#include "tests/support/GTest.h"

namespace {

// One value of a kind, as a card holds it and as the strict reader hands
// it over (cut and unescaped): both give the same cells.
struct KindCase {
  const char* name;
  PropertyRead read;
  std::string escaped;
  bool full;  // the card's escapes: 3.0 and 4.0, else 2.1
  std::vector<std::string> components;
  std::string cell;
  std::string given;
  bool keeps;
};

class PropertyKindReaderTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(PropertyKindReaderTest, EscapedAndSplitValuesGiveTheKindsCells) {
  const KindCase& c = GetParam();
  PropertyKindReader reader;
  const KindCells escaped = reader.Read(c.read, EscapedValue(c.escaped, c.full));
  EXPECT_EQ(escaped.cell, c.cell);
  EXPECT_EQ(escaped.given, c.given);
  EXPECT_EQ(escaped.keeps, c.keeps);
  const KindCells split = reader.Read(c.read, ComponentsValue(c.components));
  EXPECT_EQ(split.cell, c.cell);
  EXPECT_EQ(split.given, c.given);
  EXPECT_EQ(split.keeps, c.keeps);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PropertyKindReaderTest,
    ::testing::Values(
        KindCase{"name", PropertyRead::kName, "Doe;John;;Dr.;", true, {"Doe", "John", "", "Dr.", ""}, "Doe", "John", true},
        KindCase{"name_escaped_semicolon", PropertyRead::kName, "O\\;Brien;Ann", true, {"O;Brien", "Ann"}, "O;Brien",
                 "Ann", true},
        KindCase{"name_family_only", PropertyRead::kName, "Doe", true, {"Doe"}, "Doe", "", true},
        // 2.1 writers leave a backslash that escapes nothing as it is.
        KindCase{"name_21_backslash", PropertyRead::kName, "C:\\new;x", false, {"C:\\new", "x"}, "C:\\new", "x", true},
        KindCase{"address", PropertyRead::kAddress, ";;Main St 1;Town;;12345;", true,
                 {"", "", "Main St 1", "Town", "", "12345", ""}, "Main St 1 Town 12345", "", true},
        KindCase{"address_escaped_comma", PropertyRead::kAddress, ";;Main St\\, 1;Town", true,
                 {"", "", "Main St, 1", "Town"}, "Main St, 1 Town", "", true},
        KindCase{"tel", PropertyRead::kTel, "13800138000", true, {"13800138000"}, "13800138000", "", true},
        KindCase{"tel_uri", PropertyRead::kTel, "TEL:+86-138-0013-8000", true, {"TEL:+86-138-0013-8000"},
                 "+86-138-0013-8000", "", true},
        // Nothing left of the value: the next TEL takes its cell.
        KindCase{"tel_only_scheme", PropertyRead::kTel, "tel:", true, {"tel:"}, "", "", false},
        KindCase{"qq_apple", PropertyRead::kQq, "x-apple:12345:home", true, {"x-apple:12345:home"}, "12345", "", true},
        KindCase{"qq_plain", PropertyRead::kQq, "12345", true, {"12345"}, "12345", "", true},
        // A text value's ";" is its own.
        KindCase{"text_semicolon", PropertyRead::kText, "a\\;b;c", true, {"a;b", "c"}, "a;b;c", "", true},
        KindCase{"text_line_break", PropertyRead::kText, "one\\ntwo\\, three", true, {"one\ntwo, three"},
                 "one\ntwo, three", "", true},
        KindCase{"text_empty", PropertyRead::kText, "", true, {}, "", "", true}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
