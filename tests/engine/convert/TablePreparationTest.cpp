/*
 * Checks the steps that turn a loaded table into one ready for writing: trimming cells, fitting
 * columns to a field selection, joining name and address parts, and bringing birthdays to ISO
 * form. Each step changes a ColumnTable in place, so the tests build a small table, run one step
 * and compare its cells or its ids and columns. The steps are tested apart from each other, each
 * on input of its own.
 */
#include "engine/convert/TablePreparation.h"

#include "engine/table/FieldId.h"
#include "tests/engine/convert/TableFixture.h"
#include "tests/support/GTest.h"

namespace {

using Column = ColumnTable::Column;

using testsupport::MakeTable;

struct TrimCase {
  std::string cell;
  std::string expected;
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

// One cell in one column is enough, since the trim works on each cell by itself.
TEST_P(TrimTest, TrimsEndsAndKeepsInnerLineBreaks) {
  ColumnTable table = MakeTable({kFieldTel}, {{GetParam().cell}});
  TrimTable(table);
  EXPECT_EQ(table.GetConstColumn(0)[0], GetParam().expected);
}

// Spaces, CR and LF go from both ends, so " 138 \n" gives "138". Tabs stay, and so do blanks and
// breaks between other characters. A cell of nothing but blanks ends up empty.
INSTANTIATE_TEST_SUITE_P(Cells, TrimTest,
                         ::testing::Values(TrimCase{" 138 \n", "138"}, TrimCase{"   ", ""}, TrimCase{" ", ""},
                                           TrimCase{"\r\n", ""}, TrimCase{"a\r\nb", "a\r\nb"}, TrimCase{"北京市\n朝阳区 \n", "北京市\n朝阳区"},
                                           TrimCase{"\r138\r", "138"}, TrimCase{"\tx\t", "\tx\t"},
                                           TrimCase{"", ""}, TrimCase{"张 三", "张 三"}));

// A selection for the three-column table of the test, with the ids and the columns that must be
// left.
struct SelectionCase {
  std::vector<int32_t> selection;
  std::vector<int32_t> ids;
  std::vector<Column> columns;
};

class SelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTest, FitsColumnsToTheSelection) {
  ColumnTable table = MakeTable({}, {{"a"}, {"b"}, {"c"}});
  // The call succeeds even when the selection leaves no column at all.
  EXPECT_TRUE(ApplyFieldSelection(table, GetParam().selection));
  EXPECT_EQ(table.GetFieldIds(), GetParam().ids);
  EXPECT_EQ(table.GetColumns(), GetParam().columns);
}

// Id 0 removes its column: {7, 0, 11} keeps "a" and "c". A selection shorter than the table drops
// the columns past its end. A longer one adds columns, each with an empty cell for the one row, so
// that all columns keep the same length.
INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionTest,
    ::testing::Values(SelectionCase{{7, 13, 11}, {7, 13, 11}, {{"a"}, {"b"}, {"c"}}},
                      SelectionCase{{7, 0, 11}, {7, 11}, {{"a"}, {"c"}}},
                      SelectionCase{{7, 13}, {7, 13}, {{"a"}, {"b"}}},
                      SelectionCase{{7, 13, 11, 17, 35}, {7, 13, 11, 17, 35}, {{"a"}, {"b"}, {"c"}, {""}, {""}}},
                      SelectionCase{{}, {}, {}}, SelectionCase{{0, 0, 0}, {}, {}}));

// A table before and after the joining, as ids with their columns.
struct StructuredCase {
  const char* label;
  std::vector<int32_t> ids;
  std::vector<Column> columns;
  std::vector<int32_t> expected_ids;
  std::vector<Column> expected;
};

class StructuredTest : public ::testing::TestWithParam<StructuredCase> {};

TEST(StructuredComponentTest, EscapesEverySeparatorWhereverItStands) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {";", "\\;"},          {"\\", "\\\\"},
      {"a;b", "a\\;b"},   {";;a\\", "\\;\\;a\\\\"}, {"张;三", "张\\;三"},
  };
  for (const auto& [component, escaped] : cases) {
    // The cell starts with a bare separator, which proves that the call appends and escapes only
    // the new component, not what is already there.
    std::string cell = "x;";
    AppendStructuredComponent(cell, component);
    EXPECT_EQ(cell, std::string("x;") + escaped) << component;
  }
}

// Family and given columns disappear into a new N column at the end, while an address column keeps
// its place and id.
TEST_P(StructuredTest, BuildsNameLastAndAddressesInPlace) {
  ColumnTable table = MakeTable(GetParam().ids, GetParam().columns);
  EXPECT_TRUE(BuildStructuredColumns(table));
  EXPECT_EQ(table.GetFieldIds(), GetParam().expected_ids);
  EXPECT_EQ(table.GetColumns(), GetParam().expected);
}

// In "family_only" the row without a name still gets ";;;;", because every column needs a cell for
// each row. An empty address stays empty instead. Separators are escaped inside N and ADR, but FN
// takes the parts as they are: "O;Neil" and "a\b" give "a\b O;Neil".
INSTANTIATE_TEST_SUITE_P(
    Tables, StructuredTest,
    ::testing::Values(
        // Without a full-name column, FN follows N, made of the name parts.
        StructuredCase{"family_given_tel", {1, 2, 16}, {{"A"}, {"B"}, {"138"}}, {16, 6, 7},
                       {{"138"}, {"A;B;;;"}, {"B A"}}},
        StructuredCase{"family_only", {1, 13}, {{"A", ""}, {"1", "2"}}, {13, 6, 7},
                       {{"1", "2"}, {"A;;;;", ";;;;"}, {"A", ""}}},
        StructuredCase{"given_only", {2}, {{"B"}}, {6, 7}, {{";B;;;"}, {"B"}}},
        StructuredCase{"last_family_wins", {1, 1, 2}, {{"x"}, {"A"}, {"B"}}, {6, 7}, {{"A;B;;;"}, {"B A"}}},
        StructuredCase{"separators_escaped", {1, 2}, {{"O;Neil"}, {"a\\b"}}, {6, 7},
                       {{"O\\;Neil;a\\\\b;;;"}, {"a\\b O;Neil"}}},
        StructuredCase{"cjk_family_first", {1, 2}, {{"张"}, {"三"}}, {6, 7}, {{"张;三;;;"}, {"张三"}}},
        StructuredCase{"full_name_column_kept", {7, 1, 2}, {{"Ann B"}, {"B"}, {"Ann"}}, {7, 6},
                       {{"Ann B"}, {"B;Ann;;;"}}},
        StructuredCase{"addresses",
                       {27, 28, 29, 7},
                       {{"Main St 5", ""}, {"", "H"}, {"W;1", ""}, {"n", "m"}},
                       {27, 28, 29, 7},
                       {{";;Main St 5;;;;", ""}, {"", ";;H;;;;"}, {";;W\\;1;;;;", ""}, {"n", "m"}}},
        StructuredCase{"no_name_columns", {7}, {{"n"}}, {7}, {{"n"}}}),
    [](const ::testing::TestParamInfo<StructuredCase>& info) { return std::string(info.param.label); });

// A birthday cell and its ISO date, empty when no date is found.
struct BirthdayCase {
  std::string cell;
  std::string expected;
};

class BirthdayTest : public ::testing::TestWithParam<BirthdayCase> {};

TEST_P(BirthdayTest, GivesAnIsoDateOrNothing) {
  EXPECT_EQ(NormaliseBirthday(GetParam().cell), GetParam().expected);
  // The same text goes into a birthday and a note column, which shows that the id decides what is
  // rewritten.
  ColumnTable table = MakeTable({kFieldBirthday, kFieldNote}, {{GetParam().cell}, {GetParam().cell}});
  NormaliseBirthdays(table);
  EXPECT_EQ(table.GetConstColumn(0)[0], GetParam().expected);
  EXPECT_EQ(table.GetConstColumn(1)[0], GetParam().cell);  // other columns untouched
}

// The year must come first, so "1-2-1999" gives nothing. Without separators exactly eight digits
// count; seven or nine are refused. A month of 13 or 00 or a day of 32 is refused as well, yet the
// search goes on behind a bad match: "tel 1234/99/99, 2001/2/3" still yields 2001-02-03.
INSTANTIATE_TEST_SUITE_P(
    Cells, BirthdayTest,
    ::testing::Values(BirthdayCase{"1999/1/2", "1999-01-02"}, BirthdayCase{"19991231", "1999-12-31"},
                      BirthdayCase{"1999-12-31", "1999-12-31"}, BirthdayCase{"born 1999.10.05 or so", "1999-10-05"},
                      BirthdayCase{"1999年1月2日", "1999-01-02"}, BirthdayCase{"1-2-1999", ""},
                      BirthdayCase{"1999/13/01", ""}, BirthdayCase{"1999/00/10", ""},
                      BirthdayCase{"1999/12/32", ""}, BirthdayCase{"19991301", ""}, BirthdayCase{"1999123", ""},
                      BirthdayCase{"199912311", ""}, BirthdayCase{"1999/123/1", ""}, BirthdayCase{"1999a1b2", ""},
                      BirthdayCase{"1999//1/2", ""}, BirthdayCase{"", ""}, BirthdayCase{"tel 1234/99/99, 2001/2/3", "2001-02-03"}));

}  // namespace
