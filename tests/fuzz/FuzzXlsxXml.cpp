// Any bytes through each xlsx part parser, and through the whole workbook
// reader (as a zip).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xlsx/XlsxWorkbook.h"

namespace {

class NullVisitor : public xlsx::XlsxSheetVisitor {
 public:
  bool OnRow(const xlsx::XlsxRow& row) override {
    for (const xlsx::XlsxCell& c : *row.cells) sum_ += c.text().size();
    return true;
  }
  size_t sum_ = 0;
};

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
  copy = bytes;
  xlsx::WalkSheet(copy, context, visitor);

  xlsx::XlsxLimits limits;
  limits.max_part_bytes = 1 << 20;
  limits.max_total_bytes = 4 << 20;
  limits.max_cells = 100000;
  xlsx::ReadActiveSheet(bytes, visitor, limits);
  return 0;
}
