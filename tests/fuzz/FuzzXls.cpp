// Any bytes as an .xls file (through the compound-file reader) and as a bare
// workbook stream: whatever the bytes, the reader ends with a status, visits
// rows in order with cells as wide as the sheet, and hands out valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/Utf8.h"
#include "platform/xls/BiffWorkbook.h"
#include "platform/xls/XlsReader.h"

#include <glib.h>

// Only ReadFirstSheet maps a Windows path, and the target never calls it.
std::string ToUnixPath(const std::u16string&) { return {}; }

namespace {

class CheckingVisitor : public xls::XlsSheetVisitor {
 public:
  bool OnRow(uint32_t row, uint32_t row_count, const std::vector<xls::XlsCell>& cells) override {
    if (row != next_ || row >= row_count || (width_ && cells.size() != width_)) __builtin_trap();
    ++next_;
    width_ = cells.size();
    for (const xls::XlsCell& c : cells) {
      if (c.kind == xls::XlsCell::kEmpty) continue;
      if (!IsValidUtf8(c.text)) __builtin_trap();
      if (c.kind == xls::XlsCell::kDate && (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31)) __builtin_trap();
    }
    return true;
  }

 private:
  uint32_t next_ = 0;
  size_t width_ = 0;
};

}  // namespace

// libgsf keeps part of a compound file's directory that it gave up on; the
// leak is the library's, not the reader's. Its warnings about bad files are
// not printed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgsf-1.so\nleak:libglib-2.0.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckingVisitor file;
  xls::ReadFirstSheetOfBytes(bytes, file);
  CheckingVisitor stream;
  xls::internal::ReadWorkbookStream(bytes, stream);
  return 0;
}
