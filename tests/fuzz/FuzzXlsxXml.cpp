// Any bytes through each xlsx part parser, and through the whole workbook
// reader (as a zip). The plain reader, alone and over batches of slices,
// must read a sheet or a string table exactly as the DOM parser does: any
// difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/xlsx/XlsxWorkbook.h"
#include "tests/platform/xlsx/SheetCollector.h"

namespace {

// Drives one input through the parsers in turn, ending with the whole reader. Results of the
// single-part calls are dropped, so only a crash or a sanitizer report counts there. CompareRoads
// alone judges output, holding later passes against the first. NullVisitor serves the final read,
// touching every cell's text so that a bad view is actually read.
class NullVisitor : public xlsx::XlsxSheetVisitor {
 public:
  bool OnRow(const xlsx::XlsxRow& row) override {
    for (const xlsx::XlsxCell& c : *row.cells) sum_ += c.text().size();
    return true;
  }
  size_t sum_ = 0;
};

// Takes context by value, so the settings changed per road stay out of the caller's. Road 0 is the
// DOM baseline, road 1 the plain reader with one worker, road 2 with three.
void CompareRoads(const std::string& bytes, xlsx::SheetContext context) {
  std::vector<std::string> first;
  xlsx::XlsxStatus first_status = xlsx::XlsxStatus::kOk;
  for (int road = 0; road < 3; ++road) {
    context.plain_reader = road != 0;
    context.workers = road == 2 ? 3 : 1;
    if (road == 2) {
      // Runs the tasks in order on the calling thread, which keeps a failing input repeatable.
      context.run_parallel = [](size_t count, const xlsx::ParallelTask& task) {
        for (size_t i = 0; i < count; ++i) task(i, false);
      };
    }
    std::string copy = bytes;
    xlsx::SheetCollector rows;
    const xlsx::XlsxStatus status = xlsx::WalkSheet(copy, context, rows);
    if (road == 0) {
      first = rows.rows;
      // Rows count only when the walk succeeded; after a failure just the status must agree.
      first_status = status;
    } else if (status != first_status || (status == xlsx::XlsxStatus::kOk && rows.rows != first)) {
      std::abort();
    }
  }
  std::vector<std::string> strings[2];
  xlsx::XlsxStatus statuses[2];
  for (int plain = 0; plain < 2; ++plain) {
    std::string copy = bytes;
    const xlsx::PartFeed feed = [&copy](const std::function<bool(std::string_view)>& sink) {
      // Empty input never reaches the sink, yet the feed still reports kOk.
      if (!copy.empty()) sink(copy);
      return xlsx::XlsxStatus::kOk;
    };
    xlsx::SharedStrings sst;
    statuses[plain] = xlsx::ParseSharedStrings(feed, copy.size(), sst, plain == 1);
    for (size_t i = 0; i < sst.size(); ++i) strings[plain].emplace_back(sst.at(i));
  }
  // Unlike rows, strings must match even when both parses failed.
  if (statuses[0] != statuses[1] || strings[0] != strings[1]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  xlsx::SharedStrings strings;
  std::string copy = bytes;
  xlsx::ParseSharedStrings(copy, strings);
  xlsx::CellStyles styles;
  copy = bytes;
  xlsx::ParseStyles(copy, styles);
  xlsx::WorkbookInfo info;
  copy = bytes;
  xlsx::ParseWorkbook(copy, info);
  std::vector<xlsx::Relationship> rels;
  copy = bytes;
  xlsx::ParseRelationships(copy, "xl/", rels);

  // The sheet walk with the strings and styles of a small fixed workbook.
  std::string sst = "<sst><si><t>a</t></si><si><r><t>b</t></r></si></sst>";
  xlsx::ParseSharedStrings(sst, strings);
  std::string st = "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  xlsx::ParseStyles(st, styles);
  xlsx::SheetContext context;
  context.strings = &strings;
  context.styles = &styles;
  context.max_cells = 100000;
  NullVisitor visitor;
  CompareRoads(bytes, context);

  xlsx::XlsxLimits limits;
  // 1 MiB per part and 4 MiB in total bound what a small zip can inflate to.
  limits.max_part_bytes = 1 << 20;
  limits.max_total_bytes = 4 << 20;
  limits.max_cells = 100000;
  xlsx::ReadActiveSheet(bytes, visitor, limits);
  return 0;
}
