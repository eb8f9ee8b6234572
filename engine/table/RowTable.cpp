/*
 * Pads and transposes tables collected row by row. The public overloads for UTF-8 and wide cells
 * forward to the same templates, and both operations take their width from LongestRow.
 */
#include "engine/table/RowTable.h"

#include <algorithm>
#include <utility>

namespace {

template <typename Cell>
size_t LongestRow(const std::vector<std::vector<Cell>>& rows) {
  size_t longest = 0;
  for (const auto& row : rows) longest = std::max(longest, row.size());
  return longest;
}

template <typename Cell>
bool PadRows(std::vector<std::vector<Cell>>& rows, const Cell& fill) {
  if (rows.empty()) return false;
  const size_t longest = LongestRow(rows);
  // No row is longer than longest, so resize only adds cells and never cuts one.
  for (auto& row : rows) row.resize(longest, fill);
  return true;
}

template <typename Cell>
bool Transpose(std::vector<std::vector<Cell>>& rows) {
  if (rows.empty()) return false;
  // Sized by the longest row, so a ragged table loses no cell.
  const size_t width = LongestRow(rows);
  std::vector<std::vector<Cell>> result(width);
  for (auto& column : result) column.reserve(rows.size());
  for (auto& row : rows) {
    for (size_t j = 0; j < width; ++j) {
      // Rows {a, b, c} and {d} become {a, d}, {b, ""} and {c, ""}. Cells are moved out, which is
      // fine because rows is replaced below.
      result[j].push_back(j < row.size() ? std::move(row[j]) : Cell());
    }
  }
  // If the rows exist but hold no cells, width is 0: rows ends up empty and the result is still
  // true.
  rows = std::move(result);
  return true;
}

}  // namespace

bool PadTableRows(RowTable& rows, const std::string& fill) { return PadRows(rows, fill); }
bool PadTableRows(WRowTable& rows, const std::u16string& fill) { return PadRows(rows, fill); }
bool TransposeTable(RowTable& rows) { return Transpose(rows); }
bool TransposeTable(WRowTable& rows) { return Transpose(rows); }
