// Any bytes through the CSV splitters; the first byte picks the separator.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/readers/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::string_view kSeparators[] = {",", ";", "\t", ";;", "\"", "\n"};
  const std::string_view sep = kSeparators[data[0] % 6];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  RowTable rows = SplitCsvText(text, sep, cancel, &progress);
  if (progress.load() > 100) __builtin_trap();
  const size_t row_count = rows.size();
  PadTableRows(rows, std::string());
  TransposeTable(rows);
  // The column splitter must give the same cells.
  ColumnTable::Columns columns;
  if (SplitCsvColumns(text, sep, cancel, nullptr, columns) != row_count || columns.size() != rows.size())
    __builtin_trap();
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].size() != rows[c].size()) __builtin_trap();
    for (size_t r = 0; r < rows[c].size(); ++r)
      if (std::string_view(columns[c][r]) != rows[c][r]) __builtin_trap();
  }
  // So must the splitter run over parts, last part first.
  const PartRunner backwards = [](size_t count, const std::function<void(size_t)>& task) {
    for (size_t i = count; i-- > 0;) task(i);
  };
  for (size_t part_bytes : {size_t{1}, size_t{7}, text.size() / 3 + 1}) {
    ColumnTable::Columns parts;
    if (SplitCsvColumnsInParts(text, sep, cancel, nullptr, part_bytes, backwards, parts) != row_count ||
        parts != columns)
      __builtin_trap();
  }
  return 0;
}
