// Any bytes through the CSV splitters; the first byte picks the separator.
// The row splitter is the reference: the column splitter, whole and over
// parts, must give its cells, padded with empty cells to the widest row, or
// refuse the text as past the cell limit exactly when the padded table is.
//
// A ragged text of a few KB pads to tens of millions of cells, which the
// product holds in a few large buffers; the harness's own padded copy of
// them (a string per cell) is only built below a budget of its own.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/readers/CsvReader.h"
#include "engine/table/TableLimits.h"

namespace {

// Cells of the padded table the harness copies and compares one by one.
constexpr uint64_t kHarnessCells = uint64_t{1} << 16;

// The column splitter's cells as the reference rows have them: rows padded
// to the widest, one column per cell of a row.
bool SameAsRows(const ColumnTable::Columns& columns, const RowTable& rows, size_t widest) {
  if (columns.size() != widest) return false;
  for (size_t c = 0; c < widest; ++c) {
    if (columns[c].size() != rows.size()) return false;
    for (size_t r = 0; r < rows.size(); ++r) {
      const std::string_view expected = c < rows[r].size() ? std::string_view(rows[r][c]) : std::string_view();
      if (std::string_view(columns[c][r]) != expected) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::string_view kSeparators[] = {",", ";", "\t", ";;", "\"", "\n"};
  const std::string_view sep = kSeparators[data[0] % 6];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  RowTable rows = SplitCsvText(text, sep, cancel, &progress);
  if (progress.load() > 100) __builtin_trap();
  size_t widest = 0;
  for (const auto& row : rows) widest = std::max(widest, row.size());
  const uint64_t padded = uint64_t{rows.size()} * widest;
  const bool past_limit = padded > tablelimits::kMaxCells;
  const bool compared = padded <= kHarnessCells;

  bool too_large = false;
  ColumnTable::Columns columns;
  const size_t count = SplitCsvColumns(text, sep, cancel, nullptr, columns, &too_large);
  if (too_large != past_limit) __builtin_trap();
  if (past_limit ? count != 0 || !columns.empty() : count != rows.size()) __builtin_trap();
  if (compared && !SameAsRows(columns, rows, widest)) __builtin_trap();

  // So must the splitter run over parts, last part first.
  const PartRunner backwards = [](size_t count, const std::function<void(size_t)>& task) {
    for (size_t i = count; i-- > 0;) task(i);
  };
  for (size_t part_bytes : {size_t{1}, size_t{7}, text.size() / 3 + 1}) {
    if (!compared && !past_limit) break;  // another copy of the product's cells would pass the budget
    bool parts_too_large = false;
    ColumnTable::Columns parts;
    if (SplitCsvColumnsInParts(text, sep, cancel, nullptr, part_bytes, backwards, parts, &parts_too_large) !=
            count ||
        parts_too_large != past_limit || parts != columns)
      __builtin_trap();
  }

  // The readers that pad and transpose rows themselves (xls) give the same.
  if (compared && !rows.empty()) {
    PadTableRows(rows, std::string());
    TransposeTable(rows);
    if (rows.size() != columns.size()) __builtin_trap();
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].size() != rows[c].size()) __builtin_trap();
      for (size_t r = 0; r < rows[c].size(); ++r)
        if (std::string_view(columns[c][r]) != rows[c][r]) __builtin_trap();
    }
  }
  return 0;
}
