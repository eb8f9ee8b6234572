// The workbooks of tests/data/workbooks, each read as the Excel-to-vCard page
// reads it and compared with the table beside it (NAME.expected: one line a
// row, cells split by tabs, or "refused: REASON"). The LibreOffice and
// Gnumeric workbooks are written into the build tree before the tests run
// (make_workbooks.sh); the hand-made ones lie beside their sources.
#include <windows.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "engine/readers/XlsTableReader.h"
#include "engine/readers/XlsxDocReader.h"
#include "foundation/text/Utf8.h"
#include "tests/support/xlsx/XlsxFixture.h"
#include "tests/support/GTest.h"

namespace {

const std::string kSourceDir = std::string(ZAVRO_TEST_DATA_DIR) + "/workbooks/";
const std::string kMadeDir = std::string(ZAVRO_WORKBOOKS_MADE_DIR) + "/";

std::u16string WindowsPath(const std::string& unix_path) {
  std::u16string out = u"Z:";
  for (char c : unix_path) out += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return out;
}

bool Exists(const std::string& unix_path) {
  return GetFileAttributesW(reinterpret_cast<LPCWSTR>(WindowsPath(unix_path).c_str())) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> ExpectedNames() {
  std::vector<std::string> names;
  WIN32_FIND_DATAW fd;
  const std::u16string pattern = WindowsPath(kSourceDir) + u"*.expected";
  HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Utf16ToUtf8(reinterpret_cast<const char16_t*>(fd.cFileName));
    names.push_back(name.substr(0, name.size() - std::string(".expected").size()));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return names;
}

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

LoadResult ReadWorkbook(const std::string& path, Rows& rows) {
  std::atomic<bool> cancel{false};
  if (path.ends_with(".xlsx")) {
    ColumnTable::Columns columns;
    XlsxDocReader reader;
    const LoadResult code = reader.ReadTable(WindowsPath(path), columns, cancel, nullptr);
    rows = RowsOf(columns, [](std::string_view cell) { return std::string(cell); });
    return code;
  }
  WColumns columns;
  const LoadResult code = ReadXlsTable(WindowsPath(path), columns, cancel, nullptr);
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
  const std::vector<std::string> names = ExpectedNames();
  ASSERT_FALSE(names.empty()) << kSourceDir;
  for (const std::string& name : names) {
    const std::string expected_text = testsupport::ReadUnixFile(kSourceDir + name + ".expected");
    bool any = false;
    for (const char* ext : {".xls", ".xlsx"}) {
      for (const std::string& dir : {kMadeDir, kSourceDir}) {
        const std::string path = dir + name + ext;
        if (!Exists(path)) continue;
        any = true;
        SCOPED_TRACE(path);
        Rows got;
        const LoadResult code = ReadWorkbook(path, got);
        const auto reason = reasons.find(expected_text.substr(0, expected_text.find('\n')));
        if (reason != reasons.end()) {
          EXPECT_EQ(code, reason->second) << name << ext;
          continue;
        }
        if (code != LoadResult::kOk) {
          ADD_FAILURE() << name << ext << ": read with code " << static_cast<int>(code);
          continue;
        }
        const std::string difference = FirstDifference(ParseExpected(expected_text), got);
        EXPECT_TRUE(difference.empty()) << name << ext << ": " << difference;
      }
    }
    EXPECT_TRUE(any) << "no workbook for " << name << ".expected";
  }
}

}  // namespace
