// The workbooks of tests/data/workbooks, each read as the Excel-to-vCard page
// reads it and compared with the table beside it (NAME.expected: one line a
// row, cells split by tabs, or "refused: REASON"). The LibreOffice and
// Gnumeric workbooks are written into the build tree before the tests run
// (make_workbooks.sh); the hand-made ones lie beside their sources. The walk
// is the fixtures' own (tests/support/GoldenFixtures.h).
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/readers/XlsTableReader.h"
#include "engine/readers/XlsxDocReader.h"
#include "foundation/text/Utf8.h"
#include "tests/support/GTest.h"
#include "tests/support/GoldenFixtures.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows ParseExpected(const std::string& text) {
  Rows rows;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> row;
    const std::string line = text.substr(at, end - at);
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      row.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    rows.push_back(row);
    at = end + 1;
  }
  return rows;
}

// Columns of cells back into rows.
template <typename Columns, typename ToUtf8>
Rows RowsOf(const Columns& columns, ToUtf8 to_utf8) {
  Rows rows;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (rows.size() < columns[c].size()) rows.resize(columns[c].size());
    for (size_t r = 0; r < columns[c].size(); ++r) {
      rows[r].resize(columns.size());
      rows[r][c] = to_utf8(columns[c][r]);
    }
  }
  return rows;
}

LoadResult ReadWorkbook(const testsupport::GoldenInput& input, Rows& rows) {
  std::atomic<bool> cancel{false};
  if (input.name.ends_with(".xlsx")) {
    ColumnTable::Columns columns;
    XlsxDocReader reader;
    const LoadResult code = reader.ReadTable(input.path, columns, cancel, nullptr);
    rows = RowsOf(columns, [](std::string_view cell) { return std::string(cell); });
    return code;
  }
  WColumns columns;
  const LoadResult code = ReadXlsTable(input.path, columns, cancel, nullptr);
  rows = RowsOf(columns, [](const std::u16string& cell) { return Utf16ToUtf8(cell); });
  return code;
}

std::string ColumnName(size_t c) { return c < 26 ? std::string(1, static_cast<char>('A' + c)) : std::to_string(c + 1); }

// The first cell that differs, named as a spreadsheet names it; empty when
// the tables agree.
std::string FirstDifference(const Rows& want, const Rows& got) {
  for (size_t r = 0; r < std::max(want.size(), got.size()); ++r) {
    const std::vector<std::string> none;
    const std::vector<std::string>& w = r < want.size() ? want[r] : none;
    const std::vector<std::string>& g = r < got.size() ? got[r] : none;
    for (size_t c = 0; c < std::max(w.size(), g.size()); ++c) {
      const std::string wc = c < w.size() ? w[c] : "(none)";
      const std::string gc = c < g.size() ? g[c] : "(none)";
      if (wc != gc)
        return "cell " + ColumnName(c) + std::to_string(r + 1) + ": expected \"" + wc + "\", got \"" + gc + "\"";
    }
  }
  return {};
}

TEST(WorkbookFixturesTest, EachReadsAsItsExpectedTable) {
  const std::map<std::string, LoadResult> reasons = {
      {"refused: unsupported format", LoadResult::kWrongType},
      {"refused: damaged", LoadResult::kParseFailed},
  };
  const testsupport::GoldenFolder folder("workbooks");
  std::set<std::string> read;  // the expected tables a workbook was read against
  testsupport::ForEachInput(folder, {".xls", ".xlsx"}, [&](const testsupport::GoldenInput& input) {
    const std::string expected = input.name.substr(0, input.name.rfind('.')) + ".expected";
    ASSERT_TRUE(folder.Has(expected)) << "no " << expected;
    read.insert(expected);
    const std::string expected_text = folder.Read(expected);
    Rows got;
    const LoadResult code = ReadWorkbook(input, got);
    const auto reason = reasons.find(expected_text.substr(0, expected_text.find('\n')));
    if (reason != reasons.end()) {
      EXPECT_EQ(code, reason->second) << input.name;
      return;
    }
    if (code != LoadResult::kOk) {
      ADD_FAILURE() << input.name << ": read with code " << static_cast<int>(code);
      return;
    }
    const std::string difference = FirstDifference(ParseExpected(expected_text), got);
    EXPECT_TRUE(difference.empty()) << input.name << ": " << difference;
  });
  for (const testsupport::GoldenInput& table : folder.Inputs({".expected"}))
    EXPECT_TRUE(read.count(table.name)) << "no workbook for " << table.name;
}

}  // namespace
