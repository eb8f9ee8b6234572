/*
 * Checks the reading of old-format Excel files, both as a whole table by columns and as a single
 * row. Stored fixtures supply the good and the encrypted workbook, while small damaged files are
 * written on the spot. Failure and cancel codes are checked for both calls.
 */
#include "engine/readers/XlsTableReader.h"

#include <string>
#include <vector>

#include "tests/support/GTest.h"
#include "tests/support/GoldenFixtures.h"
#include "tests/support/xlsx/XlsxFixture.h"

namespace {

using testsupport::UnixTempFolder;

// Only builds a path: missing.xls has no file behind it, which gives the kCannotOpen cases.
std::u16string XlsFixture(const char* name) { return testsupport::GoldenFolder("xls").Path(name); }

TEST(XlsTableReaderTest, ReadsSheetZero) {
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  WColumns columns;
  ASSERT_EQ(ReadXlsTable(XlsFixture("contacts.xls"), columns, cancel, &progress), LoadResult::kOk);
  // The empty first row stays as empty cells; numbers as digits or their
  // shortest form, dates as text.
  const WColumns expected = {
      {u"", u"张三", u"Li Lei"},       {u"", u"13800138000", u""}, {u"", u"3.99", u"a,b"},
      {u"", u"1999-11-05", u""},      {u"", u"15000000000", u""}, {u"", u"-2.5", u""},
      {u"", u"42", u""},
  };
  EXPECT_EQ(columns, expected);
  EXPECT_LE(progress.load(), 100u);

  std::vector<std::u16string> row;
  // Rows count from zero and the empty first row counts too, so row 2 is Li Lei and row 3 is past
  // the end. The row is filled with empty cells to the sheet's seven columns.
  ASSERT_EQ(ReadXlsRow(XlsFixture("contacts.xls"), 2, row, cancel), LoadResult::kOk);
  EXPECT_EQ(row, (std::vector<std::u16string>{u"Li Lei", u"", u"a,b", u"", u"", u"", u""}));
  EXPECT_EQ(ReadXlsRow(XlsFixture("contacts.xls"), 3, row, cancel), LoadResult::kNoSuchRow);
}

TEST(XlsTableReaderTest, FailureCodesAndCancel) {
  std::atomic<bool> cancel{false};
  // The same columns go through each failing table read below, so the one comparison at the end
  // shows that none of them changed the caller's data.
  WColumns columns = {{u"kept"}};
  EXPECT_EQ(ReadXlsTable(XlsFixture("encrypted.xls"), columns, cancel, nullptr), LoadResult::kEncrypted);
  EXPECT_EQ(ReadXlsTable(XlsFixture("missing.xls"), columns, cancel, nullptr), LoadResult::kCannotOpen);
  std::vector<std::u16string> row;
  EXPECT_EQ(ReadXlsRow(XlsFixture("encrypted.xls"), 0, row, cancel), LoadResult::kEncrypted);
  EXPECT_EQ(ReadXlsRow(XlsFixture("missing.xls"), 0, row, cancel), LoadResult::kCannotOpen);
  // As on the xlsx road: a file of no bytes is empty, one of other bytes damaged.
  UnixTempFolder dir;
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("zero.xls"), ""));
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("text.xls"), "name,phone\n"));
  EXPECT_EQ(ReadXlsTable(dir.WindowsFile("zero.xls"), columns, cancel, nullptr), LoadResult::kEmpty);
  EXPECT_EQ(ReadXlsTable(dir.WindowsFile("text.xls"), columns, cancel, nullptr), LoadResult::kParseFailed);
  EXPECT_EQ(ReadXlsRow(dir.WindowsFile("text.xls"), 0, row, cancel), LoadResult::kParseFailed);
  // contacts.xls reads well in the test above, so only the flag can cause kCancelled here.
  cancel = true;
  EXPECT_EQ(ReadXlsTable(XlsFixture("contacts.xls"), columns, cancel, nullptr), LoadResult::kCancelled);
  EXPECT_EQ(ReadXlsRow(XlsFixture("contacts.xls"), 0, row, cancel), LoadResult::kCancelled);
  EXPECT_EQ(columns, (WColumns{{u"kept"}}));
}

}  // namespace
