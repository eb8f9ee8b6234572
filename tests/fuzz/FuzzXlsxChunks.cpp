// The streaming readers of a sheet and of the shared strings, fed in chunks
// the input chooses: whatever the cut, they must read what a whole read
// reads (rows, strings and status alike); any difference aborts. The first
// four bytes seed the chunk sizes, the rest is the part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/xlsx/XlsxParts.h"
#include "tests/platform/xlsx/SheetCollector.h"

namespace {

// The text in chunks of 1 to 4096 bytes from a small generator, or whole.
xlsx::PartFeed ChunkedFeed(const std::string& text, uint32_t seed) {
  return [&text, seed](const std::function<bool(std::string_view)>& sink) {
    uint32_t state = seed | 1;
    size_t at = 0;
    while (at < text.size()) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // Mostly small cuts, now and then a large one.
      const size_t size = (state & 0x300) == 0x300 ? 1 + (state >> 20) % 4096 : 1 + (state >> 24) % 64;
      const size_t n = std::min(size, text.size() - at);
      if (!sink(std::string_view(text).substr(at, n))) break;
      at += n;
    }
    return xlsx::XlsxStatus::kOk;
  };
}

xlsx::PartFeed WholeFeed(std::string& text) {
  return [&text](const std::function<bool(std::string_view)>& sink) {
    if (!text.empty()) sink(text);
    return xlsx::XlsxStatus::kOk;
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t seed = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  const std::string part(reinterpret_cast<const char*>(data) + 4, size - 4);

  std::string sst = "<sst><si><t>a</t></si><si><r><t>b</t></r></si></sst>";
  xlsx::SharedStrings strings;
  xlsx::ParseSharedStrings(sst, strings);
  std::string st = "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  xlsx::CellStyles styles;
  xlsx::ParseStyles(st, styles);
  xlsx::SheetContext context;
  context.strings = &strings;
  context.styles = &styles;
  context.max_cells = 100000;

  std::string whole = part;
  xlsx::SheetCollector whole_rows;
  const xlsx::XlsxStatus whole_status = xlsx::WalkSheet(WholeFeed(whole), whole.size(), context, whole_rows);
  xlsx::SheetCollector cut_rows;
  const xlsx::XlsxStatus cut_status = xlsx::WalkSheet(ChunkedFeed(part, seed), part.size(), context, cut_rows);
  if (whole_status != cut_status || (whole_status == xlsx::XlsxStatus::kOk && whole_rows.rows != cut_rows.rows))
    std::abort();

  whole = part;
  xlsx::SharedStrings whole_strings, cut_strings;
  const xlsx::XlsxStatus a = xlsx::ParseSharedStrings(WholeFeed(whole), whole.size(), whole_strings);
  const xlsx::XlsxStatus b = xlsx::ParseSharedStrings(ChunkedFeed(part, seed), part.size(), cut_strings);
  if (a != b || whole_strings.size() != cut_strings.size()) std::abort();
  for (size_t i = 0; i < whole_strings.size(); ++i)
    if (whole_strings.at(i) != cut_strings.at(i)) std::abort();
  return 0;
}
