// A big csv imported on the Excel page and the list cleared, as a user
// does: "清空列表" gives the program's memory back, to within 64 MiB of what
// it held before the import.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using BigImportJourney = journeys::JourneyTest;

// Rows enough for a table of a few hundred MiB in the program, of the
// columns address books export.
constexpr size_t kRows = 1200000;
constexpr double kMiB = 1024.0 * 1024.0;

// The program's resident memory in MiB, as the system reports it; -1 when
// it cannot be read.
double ResidentMiB(const JourneyApp& app) {
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, app.ProcessId());
  if (!process) return -1;
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  const BOOL ok = K32GetProcessMemoryInfo(process, &counters, sizeof counters);
  CloseHandle(process);
  return ok ? double(counters.WorkingSetSize) / kMiB : -1;
}

bool WriteWideContactsCsv(const std::string& unixPath, size_t rows) {
  std::string out = "\xEF\xBB\xBF姓,名,手机,单位电话,邮箱,公司,职位,地址,生日,备注\r\n";
  out.reserve(out.size() + rows * 160);
  char line[512];
  for (size_t i = 0; i < rows; ++i) {
    const int n = std::snprintf(line, sizeof line,
                                "张%zu,三,13%09zu,010-%08zu,user%zu@example.com,北京柏帆科技有限公司,经理,"
                                "北京市海淀区中关村大街%zu号,1990-01-%02zu,老客户\r\n",
                                i, i, i, i, i % 1000, i % 28 + 1);
    out.append(line, size_t(n));
  }
  return testsupport::WriteUnixFile(unixPath, out);
}

TEST_F(BigImportJourney, ClearingTheListGivesTheMemoryBack) {
  journeys::MakeFolder(files_, "in");
  ASSERT_TRUE(WriteWideContactsCsv(files_.File("in/big.csv"), kRows));
  JourneyApp app("big_import");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_excel_to_vcf"));
  Sleep(1000);
  const double before = ResidentMiB(app);
  ASSERT_GT(before, 0) << "the program's memory cannot be read";

  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/big.csv"), u"big.csv", 180000));
  const double listed = ResidentMiB(app);
  EXPECT_GT(listed - before, 64) << "the table takes no memory: the import is not big enough to tell";

  ASSERT_TRUE(journeys::ClearList(app));
  Sleep(1000);
  const double cleared = ResidentMiB(app);
  std::printf("memory: before the import %.1f MiB, listed %.1f MiB, after \"清空列表\" %.1f MiB\n", before, listed,
              cleared);
  EXPECT_LT(cleared - before, 64) << "before the import " << before << " MiB, listed " << listed
                                  << " MiB, after \"清空列表\" " << cleared << " MiB";
  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
