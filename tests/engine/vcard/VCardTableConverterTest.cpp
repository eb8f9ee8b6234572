/*
 * Checks how parsed cards become a ColumnTable, and the table operations for pruning, ordering and
 * merging columns. Cards come from VCardReader or from files in a temporary folder, and go through
 * VCardTableConverter. Tables are built and compared as lists of field id and column, so the tests
 * see column order and repeated ids as well as the cells.
 */
#include "tests/support/vcard/VCardTableConverter.h"

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/vcard/VCardReader.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

std::vector<VCard> Cards(const std::string& text) {
  std::istringstream in(text);
  std::vector<VCard> cards;
  VCardReader(in).ReadAll(cards);
  return cards;
}

// One id may be given more than once; each entry becomes a column of its own, as the second TEL of
// a card needs.
ColumnTable Table(const std::vector<std::pair<int32_t, ColumnTable::Column>>& columns) {
  ColumnTable t;
  for (const auto& [id, column] : columns) t.AddColumn(id, column);
  return t;
}

std::vector<std::pair<int32_t, ColumnTable::Column>> Dump(const ColumnTable& t) {
  std::vector<std::pair<int32_t, ColumnTable::Column>> out;
  for (size_t c = 0; c < t.ColumnCount(); ++c) out.emplace_back(t.GetFieldId(c), t.GetConstColumn(c));
  return out;
}

using Dumped = std::vector<std::pair<int32_t, ColumnTable::Column>>;

TEST(VCardTableConverterTest, CardsToColumns) {
  const std::vector<VCard> cards = Cards(
      "BEGIN:VCARD\nVERSION:3.0\nN:Li;Lei;;;\nTEL;TYPE=CELL:1\nTEL:2\nTEL:3\nADR:P;E;S;C;;;\n"
      "X-UNKNOWN:x\nNOTE:a\\;b\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:3.0\nfn:Han\ntel:9\nEND:VCARD\n");
  VCardTableConverter converter;
  ColumnTable table;
  ASSERT_TRUE(converter.ConvertCards(cards, table));
  // Columns stand in the order their values first turn up. The second card's tel goes back to the
  // first column of id 13, while its fn opens a new last column that is blank for the first card.
  // X-UNKNOWN gets no column.
  const Dumped expected = {
      {1, {"Li", ""}},  {2, {"Lei", ""}}, {13, {"1", "9"}}, {13, {"2", ""}},
      {13, {"3", ""}},  {27, {"P E S C", ""}},  {11, {"a;b", ""}}, {7, {"", "Han"}},
  };
  EXPECT_EQ(Dump(table), expected);
}

TEST(VCardTableConverterTest, PropertyValuesAndCancel) {
  VCardTableConverter converter;
  FieldValueList values;
  ASSERT_TRUE(converter.PropertyValues("adr", "a;b;c;d;e;f;g", values));
  EXPECT_EQ(values, (FieldValueList{{27, "a b c d e f g"}}));
  ASSERT_TRUE(converter.PropertyValues("N", "A", values));
  // The given name is listed even though the value has no second component. The address from the
  // call before is gone, so the list is replaced on each successful call.
  EXPECT_EQ(values, (FieldValueList{{1, "A"}, {2, ""}}));
  EXPECT_FALSE(converter.PropertyValues("X-NONE", "1", values));

  testsupport::TempFolder dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"a.vcf"), "BEGIN:VCARD\nFN:a\nEND:VCARD\n"));
  std::atomic<bool> cancel{true};
  ColumnTable table = Table({{7, {"kept"}}});
  // Cancel is set before the call, so the conversion fails and must leave the caller's table as it
  // was.
  EXPECT_FALSE(converter.ConvertFile(dir.File(u"a.vcf"), table, nullptr, cancel));
  EXPECT_EQ(Dump(table), (Dumped{{7, {"kept"}}}));
}

TEST(VCardTableConverterTest, Files) {
  testsupport::TempFolder dir;
  // Written in the system code page (GBK): the cells still come out UTF-8.
  ASSERT_TRUE(testsupport::WriteFileBytes(
      dir.File(u"ansi.vcf"), "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=GB2312:\xD5\xC5\xC8\xFD\r\nEND:VCARD\r\n"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"none.vcf"), "no cards here\n"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"bad.vcf"), "BEGIN:VCARD\nNOTE\nEND:VCARD\n"));
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  VCardTableConverter converter;
  ColumnTable table;
  ASSERT_TRUE(converter.ConvertFile(dir.File(u"ansi.vcf"), table, &progress, cancel));
  EXPECT_EQ(Dump(table), (Dumped{{7, {"张三"}}}));
  EXPECT_EQ(progress.load(), 100u);
  // Three ways to fail: a file without cards, a property line without a colon, and a file that
  // does not exist.
  for (const char16_t* name : {u"none.vcf", u"bad.vcf", u"missing.vcf"})
    EXPECT_FALSE(converter.ConvertFile(dir.File(name), table, nullptr, cancel));
}

TEST(TableOperationsTest, PruneAndReorder) {
  ColumnTable t = Table({{13, {"t1"}}, {30, {"m"}}, {7, {"f"}}, {13, {"t2"}}, {99, {"x"}}});
  ASSERT_TRUE(PruneColumns(t, {7, 13, 30}));
  // Id 30 is not in the order list, so its column is kept and goes behind the listed ones; 99 went
  // in the pruning.
  ASSERT_TRUE(ReorderColumns(t, {7, 13}));
  EXPECT_EQ(Dump(t), (Dumped{{7, {"f"}}, {13, {"t1"}}, {13, {"t2"}}, {30, {"m"}}}));

  // Columns of one id keep their order wherever the others stood.
  ColumnTable u = Table({{13, {"a"}}, {13, {"b"}}, {7, {"f"}}, {0, {"z"}}, {13, {"c"}}});
  ASSERT_TRUE(ReorderColumns(u, {7, 13}));
  EXPECT_EQ(Dump(u), (Dumped{{7, {"f"}}, {13, {"a"}}, {13, {"b"}}, {13, {"c"}}, {0, {"z"}}}));
}

TEST(TableOperationsTest, MergeRowsByFieldId) {
  std::atomic<bool> cancel{false};
  ColumnTable merged;
  const ColumnTable first = Table({{7, {"a", "b"}}, {13, {"1", ""}}});
  const ColumnTable second = Table({{13, {"2"}}, {13, {"3"}}, {17, {"e"}}});
  ASSERT_TRUE(MergeRowsByFieldId(merged, first, cancel));
  // Columns pair up by id and by their turn within that id: "2" lands in the existing column 13,
  // "3" opens a second one with two blank cells above it. Column 7 has no partner and gets a blank
  // third cell.
  ASSERT_TRUE(MergeRowsByFieldId(merged, second, cancel));
  // No stray column of id 0 from merging into an empty table.
  EXPECT_EQ(Dump(merged), (Dumped{{7, {"a", "b", ""}}, {13, {"1", "", "2"}}, {13, {"", "", "3"}},
                                  {17, {"", "", "e"}}}));
  cancel = true;
  EXPECT_FALSE(MergeRowsByFieldId(merged, second, cancel));
  // The cancelled merge added no row: still two from the first table and one from the second.
  EXPECT_EQ(merged.RowCount(), 3u);
}

}  // namespace
