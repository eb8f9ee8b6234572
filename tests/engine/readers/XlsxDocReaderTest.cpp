#include "engine/readers/XlsxDocReader.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/readers/DateText.h"
#include "tests/support/xlsx/ZipParts.h"
#include "tests/support/xlsx/XlsxFixture.h"
#include "tests/support/GTest.h"

namespace {

using testsupport::UnixTempFolder;

// Data from column B: a header, a contact, an empty row, a contact with a
// gap, dates in two formats and one before the calendar reform.
void FillSheet(lxw_workbook* wb) {
  workbook_add_worksheet(wb, "other");
  lxw_worksheet* ws = workbook_add_worksheet(wb, "contacts");
  lxw_format* date = workbook_add_format(wb);
  format_set_num_format(date, "yyyy\"年\"m\"月\"d\"日\"");
  worksheet_write_string(ws, 0, 1, "姓名", nullptr);
  worksheet_write_string(ws, 0, 2, "电话", nullptr);
  worksheet_write_string(ws, 0, 3, "生日", nullptr);
  worksheet_write_string(ws, 1, 1, "张三", nullptr);
  worksheet_write_number(ws, 1, 2, 13800138000.0, nullptr);
  lxw_datetime d = {1999, 11, 5, 0, 0, 0};
  worksheet_write_datetime(ws, 1, 3, &d, date);
  worksheet_write_number(ws, 3, 2, 3.5, nullptr);
  worksheet_write_number(ws, 3, 3, -146096, date);  // 1500-01-01
  worksheet_activate(ws);
}

class XlsxDocReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::WriteWorkbook(dir_.File("c.xlsx"), FillSheet));
    path_ = dir_.WindowsFile("c.xlsx");
  }
  UnixTempFolder dir_;
  std::u16string path_;
  std::atomic<bool> cancel_{false};
};

TEST_F(XlsxDocReaderTest, ReadsTheUsedRangeByColumns) {
  XlsxDocReader reader;
  ColumnTable::Columns columns;
  std::atomic<uint32_t> progress{0};
  ASSERT_EQ(reader.ReadTable(path_, columns, cancel_, &progress), LoadResult::kOk);
  const ColumnTable::Columns expected = {
      {"姓名", "张三", ""},
      {"电话", "13800138000", "3.5"},
      {"生日", "1999-11-05", "1602-01-01"},
  };
  EXPECT_EQ(columns, expected);
  EXPECT_LE(progress.load(), 100u);
}

TEST_F(XlsxDocReaderTest, ReadsOneRow) {
  XlsxDocReader reader;
  std::vector<std::string> row;
  ASSERT_EQ(reader.ReadRow(path_, 0, row, cancel_), LoadResult::kOk);
  EXPECT_EQ(row, (std::vector<std::string>{"姓名", "电话", "生日"}));
  ASSERT_EQ(reader.ReadRow(path_, 2, row, cancel_), LoadResult::kOk);  // the empty row counts
  EXPECT_EQ(row, (std::vector<std::string>{"", "", ""}));
  row = {"kept"};
  EXPECT_EQ(reader.ReadRow(path_, 4, row, cancel_), LoadResult::kNoSuchRow);
  EXPECT_EQ(row, (std::vector<std::string>{"kept"}));
}

TEST_F(XlsxDocReaderTest, CancelLeavesTheColumns) {
  cancel_ = true;
  XlsxDocReader reader;
  ColumnTable::Columns columns = {{"kept"}};
  EXPECT_EQ(reader.ReadTable(path_, columns, cancel_, nullptr), LoadResult::kCancelled);
  EXPECT_EQ(columns, (ColumnTable::Columns{{"kept"}}));
  std::vector<std::string> row;
  EXPECT_EQ(reader.ReadRow(path_, 0, row, cancel_), LoadResult::kCancelled);
}

TEST_F(XlsxDocReaderTest, FailureCodes) {
  std::string ole(2048, '\0');
  const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(ole.data(), sig, 8);
  const char16_t name[] = u"EncryptionInfo";
  for (size_t i = 0; name[i]; ++i) ole[512 + 2 * i] = static_cast<char>(name[i]);
  ole[512 + 64] = 30;
  ole[512 + 66] = 2;
  ASSERT_TRUE(testsupport::WriteUnixFile(dir_.File("locked.xlsx"), ole));
  const std::string whole = testsupport::ReadUnixFile(dir_.File("c.xlsx"));
  ASSERT_TRUE(testsupport::WriteUnixFile(dir_.File("cut.xlsx"), whole.substr(0, whole.size() / 2)));
  ASSERT_TRUE(testsupport::WriteUnixFile(dir_.File("text.xlsx"), "a,b\n"));

  const std::pair<std::string, LoadResult> cases[] = {
      {"locked.xlsx", LoadResult::kEncrypted},
      {"missing.xlsx", LoadResult::kCannotOpen},
      {"cut.xlsx", LoadResult::kParseFailed},
      {"text.xlsx", LoadResult::kParseFailed},
  };
  XlsxDocReader reader;
  for (const auto& [file, code] : cases) {
    ColumnTable::Columns columns = {{"kept"}};
    EXPECT_EQ(reader.ReadTable(dir_.WindowsFile(file), columns, cancel_, nullptr), code) << file;
    EXPECT_EQ(columns, (ColumnTable::Columns{{"kept"}})) << file;
    std::vector<std::string> row;
    EXPECT_EQ(reader.ReadRow(dir_.WindowsFile(file), 0, row, cancel_), code) << file;
  }
}

// Cells of shared strings stay views into the shared text only where they
// show as much as it holds: cells showing a small part of it (the other
// strings another sheet's) are copied and the text let go of.
TEST(XlsxDocReaderSharedTest, KeepsTheSharedTextOnlyWhereTheCellsShowAsMuch) {
  const std::string other_sheets(4096, 'o');
  const struct {
    const char* name;
    std::string sst;
    bool views;
  } cases[] = {
      {"shown.xlsx", "<sst><si><t>张三</t></si><si><t>unused</t></si></sst>", true},
      {"mostly_unused.xlsx", "<sst><si><t>张三</t></si><si><t>" + other_sheets + "</t></si></sst>", false},
  };
  UnixTempFolder dir;
  std::atomic<bool> cancel{false};
  XlsxDocReader reader;
  for (const auto& c : cases) {
    std::string rows;
    for (int r = 1; r <= 40; ++r)
      rows += "<row r=\"" + std::to_string(r) + "\"><c t=\"s\"><v>0</v></c><c><v>" + std::to_string(r) + "</v></c></row>";
    ASSERT_TRUE(testsupport::WriteUnixFile(
        dir.File(c.name), testsupport::MinimalWorkbook("<worksheet><sheetData>" + rows + "</sheetData></worksheet>", c.sst)));
    ColumnTable::Columns columns;
    ASSERT_EQ(reader.ReadTable(dir.WindowsFile(c.name), columns, cancel, nullptr), LoadResult::kOk) << c.name;
    ASSERT_EQ(columns.size(), 2u) << c.name;
    EXPECT_EQ(columns[0], ColumnTable::Column(std::vector<std::string>(40, "张三"))) << c.name;
    EXPECT_EQ(columns[1][39], "40") << c.name;
    EXPECT_EQ(columns[0].OwnTextBytes(), c.views ? 0u : columns[0].TextBytes()) << c.name;
  }
}

// Sheets of many slices are read on several threads; the columns come out
// whole and in sheet order, whether the strings are inline or shared, and
// with the gaps of rows that skip a column.
TEST(XlsxDocReaderLargeTest, ManyRowsInOrder) {
  constexpr int kRows = 30000;
  auto fill = [](lxw_workbook* wb) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, "big");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int r = 0; r < kRows; ++r) {
      const std::string name = "姓名" + std::to_string(r) + (r % 7 == 0 ? " & <co>" : "");
      worksheet_write_string(ws, r, 0, name.c_str(), nullptr);
      if (r % 5 != 0) worksheet_write_number(ws, r, 1, 13800000000.0 + r, nullptr);
      lxw_datetime d = {1990 + r % 30, 1 + r % 12, 1 + r % 28, 0, 0, 0};
      worksheet_write_datetime(ws, r, 2, &d, date);
    }
  };
  UnixTempFolder dir;
  std::atomic<bool> cancel{false};
  for (bool inline_strings : {true, false}) {
    ASSERT_TRUE(testsupport::WriteWorkbook(dir.File("big.xlsx"), fill, inline_strings));
    XlsxDocReader reader;
    ColumnTable::Columns columns;
    ASSERT_EQ(reader.ReadTable(dir.WindowsFile("big.xlsx"), columns, cancel, nullptr), LoadResult::kOk);
    ASSERT_EQ(columns.size(), 3u);
    ASSERT_EQ(columns[0].size(), static_cast<size_t>(kRows));
    for (int r = 0; r < kRows; ++r) {
      ASSERT_EQ(columns[0][r], "姓名" + std::to_string(r) + (r % 7 == 0 ? " & <co>" : "")) << r;
      ASSERT_EQ(columns[1][r], r % 5 != 0 ? std::to_string(13800000000 + r) : "") << r;
      ASSERT_EQ(columns[2][r], MakeDateText(1990 + r % 30, 1 + r % 12, 1 + r % 28)) << r;
    }
    // Shared strings stay in the shared text, the cells views into it (read
    // above after the reader let go of it); inline ones are the cells' own.
    EXPECT_EQ(columns[0].OwnTextBytes(), inline_strings ? columns[0].TextBytes() : 0u);
  }
}

// A sheet of ragged rows, large enough to be read on several threads, each
// slice's cells made into columns apart and joined: rows reach further
// right as the sheet goes on, one late row starts the used range at column
// A, some rows hold nothing and some hold markup the plain reader leaves to
// the DOM parser. A fault far into the sheet fails the read as it would
// one row at a time.
TEST(XlsxDocReaderLargeTest, RaggedSlicesJoinAsRowsWould) {
  constexpr int kRows = 40000;
  // Text that deflates poorly, so the workbook passes the threaded size.
  auto noise = [](int r, int c) {
    uint32_t x = static_cast<uint32_t>(r * 131 + c) * 2654435761u;
    std::string text;
    for (int i = 0; i < 12; ++i, x = x * 1103515245u + 12345u) text += "0123456789abcdef"[x >> 28];
    return text;
  };
  // The sheet column of each cell of row r (0-based): B and C, D and F
  // too in the middle stretch of the sheet; row 29000 alone has column A;
  // every 97th row is empty.
  auto columns_of = [&](int r) {
    std::vector<int> cols;
    if (r % 97 == 50) return cols;
    if (r == 29000) cols.push_back(0);
    cols.push_back(1);
    if (r % 3 != 0) cols.push_back(2);
    if (r > 12000 && r < 36000) cols.push_back(3);
    if (r > 20000 && r < 36000 && r % 2 == 0) cols.push_back(5);
    return cols;
  };
  auto sheet = [&](int fault_row, const std::string& fault) {
    std::string rows;
    for (int r = 0; r < kRows; ++r) {
      const std::string n = std::to_string(r + 1);
      if (r == fault_row) {
        rows += fault;
        continue;
      }
      rows += "<row r=\"" + n + "\">";
      if (r % 1000 == 7) rows += "<!-- checked -->";
      for (int c : columns_of(r))
        rows += std::string("<c r=\"") + static_cast<char>('A' + c) + n + "\" t=\"inlineStr\"><is><t>" + noise(r, c) +
                "</t></is></c>";
      rows += "</row>";
    }
    return testsupport::MinimalWorkbook("<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
  };
  const struct {
    const char* name;
    int fault_row;
    std::string fault;
    LoadResult code;
  } cases[] = {
      {"ragged.xlsx", -1, "", LoadResult::kOk},
      {"out_of_order.xlsx", 25000, "<row r=\"3\"><c><v>1</v></c></row>", LoadResult::kParseFailed},
      {"bad_number.xlsx", 33000, "<row r=\"33001\"><c><v>x</v></c></row>", LoadResult::kParseFailed},
      {"too_wide.xlsx", 30000, "<row r=\"30001\"><c r=\"XFD30001\"><v>1</v></c></row>", LoadResult::kTooLarge},
  };
  UnixTempFolder dir;
  std::atomic<bool> cancel{false};
  XlsxDocReader reader;
  for (const auto& c : cases) {
    const std::string workbook = sheet(c.fault_row, c.fault);
    ASSERT_GE(workbook.size(), 1u << 20) << c.name;
    ASSERT_TRUE(testsupport::WriteUnixFile(dir.File(c.name), workbook));
    ColumnTable::Columns columns = {{"kept"}};
    ASSERT_EQ(reader.ReadTable(dir.WindowsFile(c.name), columns, cancel, nullptr), c.code) << c.name;
    if (c.code != LoadResult::kOk) {
      EXPECT_EQ(columns, (ColumnTable::Columns{{"kept"}})) << c.name;
      continue;
    }
    ColumnTable::Columns expected(6);
    for (int r = 0; r < kRows; ++r) {
      const std::vector<int> cols = columns_of(r);
      if (cols.empty()) continue;
      size_t next = 0;
      for (int k = 0; k < 6; ++k)
        expected[k].push_back(next < cols.size() && cols[next] == k ? noise(r, cols[next++]) : std::string());
    }
    EXPECT_EQ(columns, expected) << c.name;
  }
}

// Small files that would make huge tables are refused as too large before
// the table grows, and an empty file is empty, not damaged.
TEST(XlsxDocReaderBoundsTest, TooLargeAndEmpty) {
  UnixTempFolder dir;
  // One cell in the last column over thousands of one-cell rows: padded,
  // 16,384 columns of 5,000 rows, past the cell limit.
  std::string rows = R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)";
  for (int r = 2; r <= 5000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>2</v></c></row>";
  const std::string wide = testsupport::MinimalWorkbook("<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
  // One shared string of 2 MiB shown by 300 cells: 600 MiB of cell text.
  std::string cells;
  for (int r = 1; r <= 300; ++r) cells += "<row r=\"" + std::to_string(r) + "\"><c t=\"s\"><v>0</v></c></row>";
  const std::string repeated = testsupport::MinimalWorkbook(
      "<worksheet><sheetData>" + cells + "</sheetData></worksheet>",
      "<sst><si><t>" + std::string(2u << 20, 'x') + "</t></si></sst>");
  const std::string no_cells = testsupport::MinimalWorkbook("<worksheet><sheetData/></worksheet>");
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("wide.xlsx"), wide));
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("repeated.xlsx"), repeated));
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("no_cells.xlsx"), no_cells));
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("zero.xlsx"), ""));
  ASSERT_LT(wide.size() + repeated.size(), 1u << 20) << "small files";
  const std::pair<std::string, LoadResult> cases[] = {
      {"wide.xlsx", LoadResult::kTooLarge},
      {"repeated.xlsx", LoadResult::kTooLarge},
      {"zero.xlsx", LoadResult::kEmpty},
  };
  std::atomic<bool> cancel{false};
  XlsxDocReader reader;
  for (const auto& [file, code] : cases) {
    ColumnTable::Columns columns = {{"kept"}};
    EXPECT_EQ(reader.ReadTable(dir.WindowsFile(file), columns, cancel, nullptr), code) << file;
    EXPECT_EQ(columns, (ColumnTable::Columns{{"kept"}})) << file;
  }
  std::vector<std::string> row;
  EXPECT_EQ(reader.ReadRow(dir.WindowsFile("zero.xlsx"), 0, row, cancel), LoadResult::kEmpty);
  // A workbook without a value is read, as a CSV of empty cells is.
  ColumnTable::Columns columns = {{"kept"}};
  EXPECT_EQ(reader.ReadTable(dir.WindowsFile("no_cells.xlsx"), columns, cancel, nullptr), LoadResult::kOk);
  EXPECT_TRUE(columns.empty());
}

}  // namespace
