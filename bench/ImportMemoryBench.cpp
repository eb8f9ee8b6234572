// import_memory_bench: the memory of the Excel page's import and of
// "清空列表", on the road the page takes: the load job through the runnable
// manager, the tables moved out of the load dialog's context into one row
// context each, then every row deleted and the freed memory handed back.
// Prints the resident memory before the import, its peak while importing,
// while the files are listed and after the list is cleared. A developer
// tool, never a test.
//
//   import_memory_bench [--copy] <csv, xlsx or xls files...>
//
// --copy goes the old road for comparison: the dialog handed out a copy of
// every table and the cleared rows' memory stayed with the heap.
// Paths are Unix paths (mapped to drive Z:) or Windows paths.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchProcess.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "engine/jobs/LoadJobs.h"
#include "foundation/jobs/RunnableManager.h"
#include "foundation/system/FreedMemory.h"
#include "foundation/text/StringConvert.h"

namespace {

std::u16string ToWindowsPath(const std::string& arg) {
  std::u16string out = arg.rfind('/', 0) == 0 ? u"Z:" : u"";
  for (char16_t c : Utf82W(arg)) out += c == u'/' ? u'\\' : c;
  return out;
}

// The rows the page lists after the import.
std::vector<std::unique_ptr<TableToVcfContext>> Import(HWND window, const std::vector<std::u16string>& paths,
                                                       bool copy) {
  LoadExcelContext context(window);
  context.input_paths = paths;
  size_t done = 0;
  if (!context.Reset({1}) ||
      !GetRunnableManager().SubmitRunnable<LoadExcelRunnable>(&context, [&done](ContextBase*) { ++done; }))
    return {};
  PumpUntil(done, 1);
  std::vector<LoadedTable> loaded = copy ? context.results : std::move(context.results);
  std::vector<std::unique_ptr<TableToVcfContext>> rows;
  for (LoadedTable& file : loaded) rows.push_back(std::make_unique<TableToVcfContext>(window, std::move(file.table)));
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  bool copy = false;
  std::vector<std::u16string> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--copy") copy = true;
    else paths.push_back(ToWindowsPath(argv[i]));
  }
  if (paths.empty()) {
    std::fprintf(stderr, "usage: import_memory_bench [--copy] <files...>\n");
    return 2;
  }
  const HWND window = MakeBenchWindow();
  const double before = CurrentMiB();
  ResetPeak();
  std::vector<std::unique_ptr<TableToVcfContext>> rows = Import(window, paths, copy);
  const double peak = PeakMiB(), listed = CurrentMiB();
  size_t failed = 0;
  for (const auto& group : GetLoadFailureRegistry().TakeFailures()) failed += group.paths.size();
  rows.clear();
  if (!copy) ReturnFreedMemory();
  const double cleared = CurrentMiB();
  std::printf("%s road, %zu files (%zu failed)\n", copy ? "old (copy)" : "page's", paths.size(), failed);
  std::printf("before import %8.1f MiB\npeak          %8.1f MiB\nlisted        %8.1f MiB\n", before, peak, listed);
  std::printf("after clear   %8.1f MiB   (%+.1f MiB against before the import)\n", cleared, cleared - before);
  return failed > 0 ? 1 : 0;
}
