/*
 * Checks that the file extension alone decides which reader a table file gets, and that a refused
 * file leaves the caller's table as it was. Each case writes its bytes to a temporary folder,
 * reads them back through the Windows form of the same path and compares the result code and the
 * cells, turned from columns into rows.
 */
#include "engine/readers/TableFileReader.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "tests/support/xlsx/XlsxFixture.h"
#include "tests/support/GTest.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Relies on each column having RowCount cells; a table without rows gives an empty result.
Rows RowsOf(const ColumnTable& table) {
  Rows rows(table.RowCount());
  for (size_t c = 0; c < table.ColumnCount(); ++c)
    for (size_t r = 0; r < rows.size(); ++r) rows[r].emplace_back(table.GetConstColumn(c)[r]);
  return rows;
}

struct Case {
  const char* file;
  const char* bytes;
  LoadResult code;
  Rows rows;  // the table read; {{"kept"}} when it is left as it was
};

// Each extension reaches its own reader; a spreadsheet's table loses its
// trailing empty columns and empty rows but keeps an empty inner column.
TEST(TableFileReaderTest, ChoosesTheReaderByExtension) {
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zhang\r\nEND:VCARD\r\n";
  // In trimmed.csv the two trailing columns and the rows without text go, leaving two rows of
  // three cells. A vCard named .csv is cut into one-cell rows, and .CSV is refused because the
  // match is case-sensitive.
  const Case cases[] = {
      {"trimmed.csv", "name,,phone,,\n,,,,\nZhang,,138,,\n\n", LoadResult::kOk,
       {{"name", "", "phone"}, {"Zhang", "", "138"}}},
      {"card.csv", card.c_str(), LoadResult::kOk,
       {{"BEGIN:VCARD"}, {"VERSION:3.0"}, {"FN:Zhang"}, {"END:VCARD"}}},
      {"plain.vcf", "name,phone\n", LoadResult::kParseFailed, {{"kept"}}},
      {"text.xls", "name,phone\n", LoadResult::kParseFailed, {{"kept"}}},
      {"zero.xlsx", "", LoadResult::kEmpty, {{"kept"}}},
      {"list.txt", "name,phone\n", LoadResult::kWrongType, {{"kept"}}},
      {"upper.CSV", "name,phone\n", LoadResult::kWrongType, {{"kept"}}},
      {"none", "name,phone\n", LoadResult::kWrongType, {{"kept"}}},
  };
  testsupport::UnixTempFolder dir;
  const std::atomic<bool> cancel{false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(testsupport::WriteUnixFile(dir.File(c.file), c.bytes));
    // A fresh table with a known cell for each case makes an untouched table visible.
    ColumnTable table(ColumnTable::Columns{{"kept"}});
    EXPECT_EQ(ReadTableFile(dir.WindowsFile(c.file), cancel, nullptr, table), c.code);
    EXPECT_EQ(RowsOf(table), c.rows);
  }
}

TEST(TableFileReaderTest, AVCardFileGivesItsCards) {
  testsupport::UnixTempFolder dir;
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("one.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zhang\r\nEND:VCARD\r\n"));
  const std::atomic<bool> cancel{false};
  ColumnTable table;
  std::string scratch;
  ASSERT_EQ(ReadTableFile(dir.WindowsFile("one.vcf"), cancel, nullptr, table, &scratch), LoadResult::kOk);
  const Rows rows = RowsOf(table);
  ASSERT_EQ(rows.size(), 1u);
  // Searches the whole row, so the test does not depend on which column the name lands in.
  EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), "Zhang"), rows[0].end());
}

}  // namespace
