#include "platform/xlsx/XlsxSharedStrings.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/base/ParallelTasks.h"

namespace xlsx {
namespace {

constexpr uint64_t kSampleCells = 4096;
// Rows whose texts are fetched from the table at once.
constexpr size_t kRun = 4096;

}  // namespace

void XlsxSharedStrings::Choose(const SheetTable& table) {
  const size_t columns = table.ColumnCount();
  const size_t rows = table.RowCount();
  index_.assign(columns, {});
  strings_.clear();
  references_ = 0;
  std::vector<std::vector<std::string_view>> distinct(columns);
  std::vector<uint64_t> cells(columns, 0);
  RunParallel(columns, ParallelWorkerCount(), [&](size_t c) {
    std::unordered_map<std::string_view, uint32_t> seen;
    std::vector<std::string_view> texts;
    // Grown row by row: a column given up after its first cells has not
    // paid for an index of every row.
    std::vector<uint32_t> index;
    std::vector<std::string_view> run(std::min(rows, kRun));
    uint64_t used = 0;
    // Runs of one text are common (a type, a group), and cost no lookup.
    std::string_view last;
    uint32_t last_index = kInline;
    for (size_t first = 0; first < rows; first += kRun) {
      const size_t count = std::min(kRun, rows - first);
      table.GetCells(c, first, count, run.data());
      for (size_t i = 0; i < count; ++i) {
        const std::string_view cell = run[i];
        if (cell.empty()) {
          index.push_back(kInline);
          continue;
        }
        ++used;
        if (last_index == kInline || cell != last) {
          const auto [it, fresh] = seen.try_emplace(cell, static_cast<uint32_t>(texts.size()));
          if (fresh) {
            texts.push_back(cell);
            // More distinct texts than half the rows can never pay.
            if (texts.size() * 2 > rows) return;
          }
          last = cell;
          last_index = it->second;
        }
        index.push_back(last_index);
        // A column that starts out nearly all distinct (names, phones) is
        // not worth hashing to its end.
        if (used == kSampleCells) {
          if (texts.size() * 4 > used * 3) return;
          index.reserve(rows);
        }
      }
    }
    if (texts.empty() || texts.size() * 2 > used) return;
    distinct[c] = std::move(texts);
    index_[c] = std::move(index);
    cells[c] = used;
  });
  // Indexes run across the columns in their order, so one table always
  // gives the same part.
  for (size_t c = 0; c < columns; ++c) {
    if (index_[c].empty()) continue;
    const auto base = static_cast<uint32_t>(strings_.size());
    strings_.insert(strings_.end(), distinct[c].begin(), distinct[c].end());
    for (uint32_t& i : index_[c])
      if (i != kInline) i += base;
    references_ += cells[c];
  }
}

}  // namespace xlsx
