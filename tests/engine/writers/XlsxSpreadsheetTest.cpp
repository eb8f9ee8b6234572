// A workbook we write, opened by a real spreadsheet program: LibreOffice
// (headless) turns it into CSV, and every cell must come back as it went in.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/core/LinuxHeadersBegin.h"
#include <stdlib.h>
#include <unistd.h>
#include "platform/core/LinuxHeadersEnd.h"

#include "engine/writers/XlsxTableWriter.h"
#include "platform/core/UnixPath.h"
#include "tests/support/GTest.h"
#include "tests/support/GoldenFixtures.h"
#include "tests/support/MachineNeeds.h"
#include "tests/support/UnixCommand.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::UnixRun;
using testsupport::RunUnixProgram;

std::string SofficePath() {
  const char* named = getenv("ZAVRO_SOFFICE");
  return named && *named ? named : "/usr/bin/soffice";
}

// Rows enough for several deflated slices, with columns that repeat their
// texts (shared strings) and columns that do not (inline strings), and
// empty cells at the start and in the middle of rows (the cells after them
// name their place; the others follow the one before).
ColumnTable::Columns MakeColumns(size_t rows) {
  ColumnTable::Columns columns(6);
  const char* notes[] = {"第一行\n第二行", "say \"hi\", then go", "=1+1", " 前后空格 ", "1.50", "0012"};
  for (size_t i = 0; i < rows; ++i) {
    columns[0].push_back(i % 7 == 2 ? "" : "张伟" + std::to_string(i));
    columns[1].push_back(std::to_string(13800138000LL + static_cast<long long>(i)));
    columns[2].push_back(i % 4 == 1 ? "" : "12345678901234567890" + std::to_string(i % 10));
    columns[3].push_back("北京市朝阳区 " + std::to_string(i % 5) + " 号");
    columns[4].push_back(notes[i % 6]);
    columns[5].push_back(i % 3 ? "" : "备注\n" + std::to_string(i));
  }
  return columns;
}

TEST(XlsxSpreadsheetTest, LibreOfficeReadsEveryCellAsWritten) {
  const std::string soffice = SofficePath();
  if (access(soffice.c_str(), X_OK) != 0) ZAVRO_MISSING_NEED("LibreOffice is not installed at " + soffice);
  TempFolder folder;
  const std::vector<std::string> header = {"姓名", "手机", "长数字", "地址", "备注", "空列"};
  const size_t rows = 9000;
  ExportTable table{header, ColumnTable(MakeColumns(rows))};
  const std::string unix_folder = ToUnixPath(folder.path());
  ASSERT_FALSE(unix_folder.empty());
  std::atomic<bool> cancel{false};
  ASSERT_EQ(WriteXlsxTable(table, folder.File(u"book.xlsx"), nullptr, cancel), ConversionResult::kSuccess);

  // A profile of its own, so no running LibreOffice or user setting joins in.
  // 44,34,76: comma, double quote, UTF-8.
  const UnixRun ran = RunUnixProgram({soffice, "--headless", "--norestore", "--nolockcheck",
                              "-env:UserInstallation=file://" + unix_folder + "/profile",
                              "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", unix_folder,
                              unix_folder + "/book.xlsx"},
                             unix_folder + "/soffice.log", 240);
  if (ran == UnixRun::kNotStarted) ZAVRO_MISSING_NEED("soffice could not start");
  const std::string csv = ReadFileBytes(folder.File(u"book.csv"));
  ASSERT_EQ(ran, UnixRun::kDone) << ReadFileBytes(folder.File(u"soffice.log"));
  ASSERT_FALSE(csv.empty()) << ReadFileBytes(folder.File(u"soffice.log"));

  const auto read = testsupport::ParseCsvRecords(csv);
  ASSERT_EQ(read.size(), rows + 1);
  const auto cell = [&](size_t r, size_t c) -> std::string {
    return c < read[r].size() ? read[r][c] : std::string();
  };
  for (size_t c = 0; c < header.size(); ++c) EXPECT_EQ(cell(0, c), header[c]) << "header column " << c;
  size_t wrong = 0;
  for (size_t r = 0; r < rows && wrong < 10; ++r) {
    for (size_t c = 0; c < header.size(); ++c) {
      const std::string expected(table.table.GetConstColumn(c)[r]);
      if (cell(r + 1, c) != expected) {
        ++wrong;
        ADD_FAILURE() << "row " << r << " column " << c << ": read \"" << cell(r + 1, c) << "\", wrote \""
                      << expected << "\"";
      }
    }
  }
}

}  // namespace
