#include "engine/table/ColumnTable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/GTest.h"

namespace {

using Column = ColumnTable::Column;

// One edit made to a column and to a plain list of its cells, which must
// then read alike.
struct Step {
  const char* what;
  std::function<void(Column&)> on_column;
  std::function<void(std::vector<std::string>&)> on_list;
};

void ApplySteps(const std::vector<Step>& steps, Column& column, std::vector<std::string>& list) {
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.on_column(column);
    step.on_list(list);
    ASSERT_EQ(column, Column(list));
  }
}

// A table of the given columns, each column's field id its index + 1.
ColumnTable MakeTable(const std::vector<Column>& columns) {
  ColumnTable table(columns);
  for (size_t i = 0; i < columns.size(); ++i) table.SetFieldId(i, static_cast<int32_t>(i + 1));
  return table;
}

TEST(ColumnTableTest, ShapeOfNewTables) {
  ColumnTable empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.RowCount(), 0u);

  ColumnTable no_rows(3, 0);
  EXPECT_FALSE(no_rows.IsEmpty());
  EXPECT_EQ(no_rows.ColumnCount(), 3u);
  EXPECT_EQ(no_rows.RowCount(), 0u);
  EXPECT_FALSE(no_rows.EraseRow(0));

  ColumnTable sized(2, 4);
  EXPECT_EQ(sized.RowCount(), 4u);
  EXPECT_EQ(sized.GetFieldIds(), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(sized.GetConstColumn(1), Column(4));

  ColumnTable moved(std::vector<Column>{{"a", "b"}, {"c", "d"}});
  EXPECT_EQ(moved.ColumnCount(), 2u);
  EXPECT_EQ(moved.GetFieldIds(), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(moved.GetConstColumn(1)[0], "c");
}

struct AddColumnCase {
  size_t column_length;
  Column expected;
};

class AddColumnTest : public ::testing::TestWithParam<AddColumnCase> {};

TEST_P(AddColumnTest, FitsTheColumnToTheRowCount) {
  ColumnTable table(1, 4);
  Column column;
  for (size_t i = 0; i < GetParam().column_length; ++i) column.push_back(std::to_string(i));
  table.AddColumn(13, column);
  ASSERT_EQ(table.ColumnCount(), 2u);
  EXPECT_EQ(table.GetFieldId(1), 13);
  EXPECT_EQ(table.GetConstColumn(1), GetParam().expected);
  EXPECT_EQ(table.RowCount(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, AddColumnTest,
                         ::testing::Values(AddColumnCase{6, {"0", "1", "2", "3"}},
                                           AddColumnCase{2, {"0", "1", "", ""}},
                                           AddColumnCase{4, {"0", "1", "2", "3"}},
                                           AddColumnCase{0, {"", "", "", ""}}));

TEST(ColumnTableTest, AddColumnToATableWithoutColumnsSetsTheRowCount) {
  ColumnTable table;
  table.AddColumn(7, Column{"a", "b", "c"});
  EXPECT_EQ(table.RowCount(), 3u);
  EXPECT_EQ(table.GetFieldId(0), 7);
}

struct AppendRowCase {
  std::vector<std::string> row;
  std::vector<Column> expected;  // columns after appending to {"x"},{"y"},{"z"}
};

class AppendRowTest : public ::testing::TestWithParam<AppendRowCase> {};

TEST_P(AppendRowTest, SpreadsTheRowOverTheColumns) {
  ColumnTable table = MakeTable({{"x"}, {"y"}, {"z"}});
  table.AppendRow(GetParam().row);
  EXPECT_EQ(table.GetColumns(), GetParam().expected);
  EXPECT_EQ(table.GetFieldIds(), (std::vector<int32_t>{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Rows, AppendRowTest,
                         ::testing::Values(AppendRowCase{{"a", "b"}, {{"x", "a"}, {"y", "b"}, {"z", ""}}},
                                           AppendRowCase{{"a", "b", "c", "d", "e"},
                                                         {{"x", "a"}, {"y", "b"}, {"z", "c"}}},
                                           AppendRowCase{{}, {{"x", ""}, {"y", ""}, {"z", ""}}}));

TEST(ColumnTableTest, AppendRowOnATableWithoutColumnsMakesTheColumns) {
  ColumnTable from_empty_row;
  from_empty_row.AppendRow({});
  EXPECT_EQ(from_empty_row.GetColumns(), (std::vector<Column>{{""}}));
  EXPECT_EQ(from_empty_row.GetFieldIds(), (std::vector<int32_t>{0}));

  ColumnTable from_row;
  from_row.AppendRow({"a", "b"});
  from_row.AppendRow({"c"});
  EXPECT_EQ(from_row.GetColumns(), (std::vector<Column>{{"a", "c"}, {"b", ""}}));
  EXPECT_EQ(from_row.GetFieldIds(), (std::vector<int32_t>{0, 0}));
}

TEST(ColumnTableTest, SwapAndEraseKeepIdsWithTheirColumns) {
  ColumnTable table = MakeTable({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  EXPECT_TRUE(table.SwapColumns(1, 1));
  EXPECT_FALSE(table.SwapColumns(0, 3));
  EXPECT_FALSE(table.SwapColumns(3, 0));
  EXPECT_TRUE(table.SwapColumns(0, 2));
  EXPECT_EQ(table.GetFieldIds(), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(table.GetConstColumn(0), (Column{"c", "3"}));

  EXPECT_FALSE(table.EraseColumn(3));
  EXPECT_TRUE(table.EraseColumn(1));
  EXPECT_EQ(table.GetFieldIds(), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(table.GetColumns(), (std::vector<Column>{{"c", "3"}, {"a", "1"}}));

  EXPECT_FALSE(table.EraseRow(2));
  EXPECT_TRUE(table.EraseRow(0));
  EXPECT_EQ(table.GetColumns(), (std::vector<Column>{{"3"}, {"1"}}));
}

TEST(ColumnTableTest, ResizeChangesOneDimension) {
  ColumnTable table = MakeTable({{"a", "b"}});
  table.Resize(3);
  EXPECT_EQ(table.GetFieldIds(), (std::vector<int32_t>{1, 0, 0}));
  EXPECT_TRUE(table.GetConstColumn(2).empty());
  table.ResizeRows(3);
  EXPECT_EQ(table.GetColumns(), (std::vector<Column>{{"a", "b", ""}, {"", "", ""}, {"", "", ""}}));
  table.Resize(1);
  table.ResizeRows(1);
  EXPECT_EQ(table.GetColumns(), (std::vector<Column>{{"a"}}));
}

TEST(ColumnTableTest, CopiesAreIndependentAndMovesTakeBothLists) {
  ColumnTable table = MakeTable({{"a"}, {"b"}});
  ColumnTable copy = table;
  copy.GetColumn(0)[0] = "changed";
  copy.SetFieldId(1, 9);
  EXPECT_EQ(table.GetConstColumn(0)[0], "a");
  EXPECT_EQ(table.GetFieldId(1), 2);

  ColumnTable moved = std::move(copy);
  EXPECT_EQ(moved.GetConstColumn(0)[0], "changed");
  EXPECT_EQ(moved.GetFieldIds(), (std::vector<int32_t>{1, 9}));
  ColumnTable& same = moved;
  moved = std::move(same);
  EXPECT_EQ(moved.ColumnCount(), 2u);
}

// Cells live in one buffer: rewriting one, longer or shorter, or from the
// text of another cell of the same column, must leave the others intact.
TEST(TextColumnTest, RewritesKeepTheOtherCells) {
  Column column{"alpha", "", "gamma"};
  column.Set(0, "a");                // shorter: in place
  column.Set(1, "a much longer b");  // longer: appended
  column[2] = column[1];             // from its own buffer
  column.push_back(column[0]);
  EXPECT_EQ(column, (Column{"a", "a much longer b", "a much longer b", "a"}));
  column.Set(3, "");
  column.Compact();
  EXPECT_EQ(column, (Column{"a", "a much longer b", "a much longer b", ""}));
  EXPECT_EQ(column.TextBytes(), 31u);

  column.EditCells([](std::string& cell) { cell += "!"; });
  EXPECT_EQ(column, (Column{"a!", "a much longer b!", "a much longer b!", "!"}));
  column.erase(column.begin() + 1);
  column.resize(4);
  EXPECT_EQ(column, (Column{"a!", "a much longer b!", "!", ""}));
  const std::string copied = column[1];
  EXPECT_EQ(copied, "a much longer b!");
}

// Big columns grow into new buffers of their own: a cell copied from the
// same column as it moves, and cells pushed past every growth, stay whole.
TEST(TextColumnTest, BigColumnsKeepTheirCellsAsTheyGrow) {
  const std::string big = std::string(3u << 20, 'x') + "end";
  Column column{big, ""};
  column.Set(1, column[0]);
  column.push_back(column[1]);
  EXPECT_EQ(column[1], big);
  EXPECT_EQ(column[2], big);
  Column many;
  for (size_t i = 0; i < 600000; ++i) many.push_back(i % 3 ? std::string_view("cell") : std::string_view());
  many.AppendColumn(column);
  ASSERT_EQ(many.size(), 600003u);
  EXPECT_EQ(many[1], "cell");
  EXPECT_EQ(many[599997], "");
  EXPECT_EQ(many[600002], big);
}

// Reserved room is mapped a stretch at a time ahead of the cells, room a
// growth leaves is not: the cells pushed through many stretches, across a
// reserve, a growth and a rewrite, read back as they were pushed.
TEST(TextColumnTest, CellsPushedIntoMappedRoomReadBack) {
  const auto cell = [](size_t i) { return "row " + std::to_string(i) + std::string(i % 7, '#'); };
  Column column;
  column.reserve(100000, 1u << 20);
  for (size_t i = 0; i < 250000; ++i) {
    column.push_back(cell(i));
    if (i == 120000) column.Set(5, cell(5) + " and more");
  }
  ASSERT_EQ(column.size(), 250000u);
  for (size_t i = 0; i < column.size(); ++i)
    ASSERT_EQ(column[i], i == 5 ? cell(5) + " and more" : cell(i)) << i;
}

// A ragged table pads its short rows with empty cells: a long run of them
// at a block's end takes no room, and the column reads, edits, joins and
// shrinks as if each were a cell. Each step is done to the column and to a
// plain list of strings, and the two must agree after it.
TEST(TextColumnTest, EmptyRunsTakeNoRoomAndBehaveAsCells) {
  Column column(5000);  // a column a wide row adds below 5000 short ones
  std::vector<std::string> expected(5000);
  const auto agree = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(column.size(), expected.size());
    ASSERT_EQ(column, Column(expected));
  };
  column.push_back("wide");
  expected.push_back("wide");
  for (int i = 0; i < 3000; ++i) column.emplace_back();
  expected.resize(expected.size() + 3000);
  agree("runs before and after a cell");
  EXPECT_LT(column.StoredCells(), 100u) << "the padding is held by count";
  column.push_back("");
  column.resize(column.size() + 4000);
  expected.resize(expected.size() + 4001);
  column.reserve(10000, 1000);
  EXPECT_LT(column.StoredCells(), 100u) << "an empty cell, a growth and a reserve keep it so";

  Column other;
  std::vector<std::string> other_expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string cell = i % 100 == 0 ? std::string(3000, 'o') : std::string();  // runs long and short
    other.push_back(cell);
    other_expected.push_back(cell);
  }
  other.resize(other.size() + 20);
  other_expected.resize(other_expected.size() + 20);
  const std::vector<Step> steps = {
      {"a cell set inside a run", [](Column& c) { c.Set(100, "set"); },
       [](std::vector<std::string>& l) { l[100] = "set"; }},
      {"an empty cell set inside a run", [](Column& c) { c.Set(9000, ""); }, [](std::vector<std::string>&) {}},
      {"an erase inside a run", [](Column& c) { c.erase(c.begin() + 6000); },
       [](std::vector<std::string>& l) { l.erase(l.begin() + 6000); }},
      {"a short run then a cell", [](Column& c) { c.resize(c.size() + 3); c.push_back("after three"); },
       [](std::vector<std::string>& l) { l.resize(l.size() + 3); l.push_back("after three"); }},
      {"a column with runs copied in", [&](Column& c) { c.AppendColumn(other); },
       [&](std::vector<std::string>& l) { l.insert(l.end(), other_expected.begin(), other_expected.end()); }},
      {"a column with runs moved in", [&](Column& c) { c.AppendColumn(Column(other)); },
       [&](std::vector<std::string>& l) { l.insert(l.end(), other_expected.begin(), other_expected.end()); }},
      {"every cell edited", [](Column& c) { c.EditCells([](std::string& cell) { if (!cell.empty()) cell += "!"; }); },
       [](std::vector<std::string>& l) {
         for (std::string& cell : l)
           if (!cell.empty()) cell += "!";
       }},
      {"shrunk into a run", [](Column& c) { c.resize(7000); }, [](std::vector<std::string>& l) { l.resize(7000); }},
      {"shrunk to before the run", [](Column& c) { c.resize(5001); },
       [](std::vector<std::string>& l) { l.resize(5001); }},
      {"grown again", [](Column& c) { c.resize(8000); }, [](std::vector<std::string>& l) { l.resize(8000); }},
  };
  for (const Step& step : steps) {
    step.on_column(column);
    step.on_list(expected);
    agree(step.what);
  }
  EXPECT_EQ(column.back(), "");
  EXPECT_EQ(column[5000], "wide!");
}

// A column joined from parts keeps the big parts' buffers and copies the
// small ones: it must read, edit and shrink as one column would, whichever
// block a cell lies in. Each step is done to the column and to a plain
// list of strings, and the two must agree after it.
TEST(TextColumnTest, ColumnsJoinedFromPartsBehaveAsOneColumn) {
  std::vector<std::string> expected;
  const auto part = [&expected](size_t rows, size_t width, char fill) {
    Column column;
    for (size_t r = 0; r < rows; ++r) {
      std::string cell = r % 5 == 0 ? std::string() : std::to_string(r) + std::string(width, fill);
      column.push_back(cell);
      expected.push_back(cell);
    }
    return column;
  };
  Column joined = part(3, 2, 'a');  // small: the others follow in its block
  Column big = part(4000, 20, 'b');
  joined.AppendColumn(std::move(big));
  EXPECT_TRUE(big.empty());
  joined.AppendColumn(part(7, 3, 'c'));
  joined.resize(joined.size() + 5);
  expected.resize(expected.size() + 5);
  joined.AppendColumn(part(5000, 10, 'd'));
  const Column unjoined(expected);
  ASSERT_EQ(joined, unjoined);

  const size_t last = expected.size() - 1;
  const std::vector<Step> steps = {
      {"longer text in a middle block", [](Column& c) { c.Set(10, "rewritten and longer than it was"); },
       [](std::vector<std::string>& l) { l[10] = "rewritten and longer than it was"; }},
      {"shorter text in the last block", [last](Column& c) { c.Set(last, "x"); },
       [last](std::vector<std::string>& l) { l[last] = "x"; }},
      {"a cell of one block into another", [](Column& c) { c[4020] = c[11]; },
       [](std::vector<std::string>& l) { l[4020] = l[11]; }},
      {"an erase at a block's first row", [](Column& c) { c.erase(c.begin() + 3); },
       [](std::vector<std::string>& l) { l.erase(l.begin() + 3); }},
      {"an erase in the first block", [](Column& c) { c.erase(c.begin() + 1); },
       [](std::vector<std::string>& l) { l.erase(l.begin() + 1); }},
      {"a push after the last block", [](Column& c) { c.push_back("pushed"); },
       [](std::vector<std::string>& l) { l.push_back("pushed"); }},
      {"every cell edited", [](Column& c) { c.EditCells([](std::string& cell) { cell += "!"; }); },
       [](std::vector<std::string>& l) {
         for (std::string& cell : l) cell += "!";
       }},
      {"dead text dropped", [](Column& c) { c.Compact(); }, [](std::vector<std::string>&) {}},
      {"shrunk into a middle block", [](Column& c) { c.resize(4005); },
       [](std::vector<std::string>& l) { l.resize(4005); }},
      {"grown with empty cells", [](Column& c) { c.resize(4100); },
       [](std::vector<std::string>& l) { l.resize(4100); }},
      {"joined to a copy of itself", [](Column& c) { c.AppendColumn(c); },
       [](std::vector<std::string>& l) {
         const std::vector<std::string> copy = l;  // a vector inserted into itself is undefined
         l.insert(l.end(), copy.begin(), copy.end());
       }},
  };
  ApplySteps(steps, joined, expected);
  if (HasFatalFailure()) return;
  const Column copy = joined;
  joined.Set(0, "changed after the copy");
  EXPECT_EQ(copy, Column(expected));
  joined.resize(0);
  EXPECT_TRUE(joined.empty());
  EXPECT_EQ(joined.TextBytes(), 0u);
}

// Cells that are views into shared texts (a workbook's shared strings) read
// and change as copies would: the shared texts are never written, outlive
// whoever made them, and take none of the column's own room; joins keep the
// views of each text apart.
TEST(TextColumnTest, CellsSharingATextBehaveAsCopies) {
  const std::string first_text = "张三李四王五user@example.com";
  const std::string second_text = "second shared text";
  auto first = std::make_shared<const std::string>(first_text);
  auto second = std::make_shared<const std::string>(second_text);
  std::vector<std::string> expected;
  // Every third cell shared, every fifth empty, the rest own text; shared
  // views at any offset and length.
  const auto part = [&expected](const std::shared_ptr<const std::string>& shared, size_t rows, char fill) {
    Column column;
    for (size_t r = 0; r < rows; ++r) {
      if (r % 5 == 0) {
        column.PushShared(shared, std::string_view());
        expected.emplace_back();
      } else if (r % 3 == 0) {
        const std::string_view view = std::string_view(*shared).substr(r % 7, 1 + r % 9);
        column.PushShared(shared, view);
        expected.emplace_back(view);
      } else {
        const std::string own = std::to_string(r) + fill;
        column.push_back(own);
        expected.push_back(own);
      }
    }
    return column;
  };
  Column joined = part(first, 300, 'a');
  size_t shared_bytes = 0;
  for (size_t r = 3; r < 300; r += 3) shared_bytes += r % 5 ? 1 + r % 9 : 0;
  EXPECT_EQ(joined.TextBytes(), joined.OwnTextBytes() + shared_bytes);
  const Column second_part = part(second, 5000, 'b');
  joined.AppendColumn(second_part);             // copied: a block of its own for the other text
  joined.AppendColumn(part(first, 4000, 'c'));  // moved whole
  joined.AppendColumn(part(first, 7, 'e'));     // small: copied after the cells of the same text
  Column small = part(second, 7, 'd');
  joined.AppendColumn(small);
  // Text that only looks shared (another buffer) is copied.
  const std::string elsewhere = first_text;
  joined.PushShared(first, elsewhere);
  expected.push_back(elsewhere);
  first.reset();
  second.reset();
  ASSERT_EQ(joined, Column(expected));

  const std::vector<Step> steps = {
      {"a shared cell made shorter", [](Column& c) { c.Set(3, "x"); }, [](std::vector<std::string>& l) { l[3] = "x"; }},
      {"a shared cell emptied", [](Column& c) { c.Set(6, ""); }, [](std::vector<std::string>& l) { l[6] = ""; }},
      {"a shared cell made longer", [](Column& c) { c.Set(309, "longer than any shared cell"); },
       [](std::vector<std::string>& l) { l[309] = "longer than any shared cell"; }},
      {"a shared cell into another block", [](Column& c) { c[5400] = c[9]; },
       [](std::vector<std::string>& l) { l[5400] = l[9]; }},
      {"every cell trimmed by one", [](Column& c) { c.EditCells([](std::string& cell) { if (!cell.empty()) cell.pop_back(); }); },
       [](std::vector<std::string>& l) {
         for (std::string& cell : l)
           if (!cell.empty()) cell.pop_back();
       }},
      {"dead text dropped", [](Column& c) { c.Compact(); }, [](std::vector<std::string>&) {}},
      {"an erase in the first block", [](Column& c) { c.erase(c.begin() + 1); },
       [](std::vector<std::string>& l) { l.erase(l.begin() + 1); }},
      {"joined to a copy of itself", [](Column& c) { c.AppendColumn(c); },
       [](std::vector<std::string>& l) {
         const std::vector<std::string> copy = l;
         l.insert(l.end(), copy.begin(), copy.end());
       }},
  };
  ApplySteps(steps, joined, expected);
  if (HasFatalFailure()) return;
  joined.CopySharedText();
  EXPECT_EQ(joined, Column(expected));
  EXPECT_EQ(joined.OwnTextBytes(), joined.TextBytes());
  // The views never wrote into the texts they share: cells that still show
  // them read them as they were.
  Column views;
  auto kept = std::make_shared<const std::string>(first_text);
  views.PushShared(kept, *kept);
  views.Set(0, "z");
  views.PushShared(kept, *kept);
  EXPECT_EQ(*kept, first_text);
  EXPECT_EQ(views, (Column{"z", first_text}));
  EXPECT_EQ(views.OwnTextBytes(), 1u);
  views.CopySharedText();
  EXPECT_EQ(kept.use_count(), 1);
  EXPECT_EQ(views, (Column{"z", first_text}));
}

}  // namespace
