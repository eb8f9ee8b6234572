/*
 * Checks the in-place padding and transposing of row tables with narrow and UTF-16 cells, and the
 * chain that builds a ColumnTable from them. Both operations return false for a table without
 * rows. The chain pads first, then transposes, then moves the rows into the ColumnTable, whose
 * columns are the transposed rows.
 */
#include "engine/table/RowTable.h"

#include "engine/table/ColumnTable.h"
#include "tests/support/GTest.h"

namespace {

TEST(RowTableTest, PadExtendsShortRowsWithTheFill) {
  // The longest row sets the width, not the first: the middle row makes it 3, so the first row
  // gets two fills and the last one.
  RowTable rows = {{"a"}, {"b", "c", "d"}, {"e", "f"}};
  ASSERT_TRUE(PadTableRows(rows, "-"));
  EXPECT_EQ(rows, (RowTable{{"a", "-", "-"}, {"b", "c", "d"}, {"e", "f", "-"}}));

  RowTable none;
  EXPECT_FALSE(PadTableRows(none, ""));
  EXPECT_TRUE(none.empty());

  WRowTable wide = {{u"甲"}, {u"乙", u"丙"}};
  ASSERT_TRUE(PadTableRows(wide, u""));
  EXPECT_EQ(wide, (WRowTable{{u"甲", u""}, {u"乙", u"丙"}}));
}

struct TransposeCase {
  RowTable rows;
  RowTable expected;
};

class TransposeTest : public ::testing::TestWithParam<TransposeCase> {};

TEST_P(TransposeTest, RowsBecomeColumns) {
  RowTable rows = GetParam().rows;
  ASSERT_TRUE(TransposeTable(rows));
  EXPECT_EQ(rows, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TransposeTest,
    ::testing::Values(TransposeCase{{{"a", "b", "c"}, {"d", "e", "f"}}, {{"a", "d"}, {"b", "e"}, {"c", "f"}}},
                      TransposeCase{{{"a"}}, {{"a"}}},
                      // A row longer than the first loses nothing.
                      TransposeCase{{{"a"}, {"b", "c"}}, {{"a", "b"}, {"", "c"}}}));

TEST(RowTableTest, TransposeOfNothingFailsAndWideCellsWork) {
  RowTable none;
  EXPECT_FALSE(TransposeTable(none));
  WRowTable wide = {{u"a", u"b"}, {u"c", u"d"}};
  ASSERT_TRUE(TransposeTable(wide));
  EXPECT_EQ(wide, (WRowTable{{u"a", u"c"}, {u"b", u"d"}}));
}

TEST(RowTableTest, ReaderStepsGiveARectangularColumnTable) {
  // Rows of 3, 1 and 2 cells become three columns of 3. Column 1 holds the second cell of each
  // row: 名, the blank padded after 张, then 四. The header row is included in RowCount.
  RowTable rows = {{"姓", "名", "电话"}, {"张"}, {"李", "四"}};
  ASSERT_TRUE(PadTableRows(rows, ""));
  ASSERT_TRUE(TransposeTable(rows));
  ColumnTable table(std::move(rows));
  EXPECT_EQ(table.ColumnCount(), 3u);
  EXPECT_EQ(table.RowCount(), 3u);
  EXPECT_EQ(table.GetConstColumn(1), (ColumnTable::Column{"名", "", "四"}));
}

}  // namespace
