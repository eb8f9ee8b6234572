#include "engine/writers/XlsxSharedStrings.h"

#include <unordered_map>

#include "foundation/base/ParallelTasks.h"

namespace {

constexpr uint64_t kSampleCells = 4096;

}  // namespace

void XlsxSharedStrings::Choose(const ExportColumns& table) {
  const size_t columns = table.ColumnCount();
  index_.assign(columns, {});
  strings_.clear();
  references_ = 0;
  std::vector<std::vector<std::string_view>> distinct(columns);
  std::vector<uint64_t> cells(columns, 0);
  RunParallel(columns, ParallelWorkerCount(), [&](size_t c) {
    const ColumnTable::Column& column = table.GetConstColumn(c);
    const size_t rows = column.size();
    std::unordered_map<std::string_view, uint32_t> seen;
    std::vector<std::string_view> texts;
    std::vector<uint32_t> index(rows, kInline);
    uint64_t used = 0;
    for (size_t r = 0; r < rows; ++r) {
      const std::string_view cell = column[r];
      if (cell.empty()) continue;
      ++used;
      const auto [it, fresh] = seen.emplace(cell, static_cast<uint32_t>(texts.size()));
      if (fresh) {
        texts.push_back(cell);
        // More distinct texts than half the rows can never pay.
        if (texts.size() * 2 > rows) return;
      }
      index[r] = it->second;
      // A column that starts out nearly all distinct (names, phones) is not
      // worth hashing to its end.
      if (used == kSampleCells && texts.size() * 4 > used * 3) return;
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
