// What the workbook writer reads: an optional header row of labels and a
// table of UTF-8 texts by column, every column as long as the table. The
// caller's table stands behind it, so nothing is copied to write it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xlsx {

class SheetTable {
 public:
  virtual ~SheetTable() = default;

  virtual size_t ColumnCount() const = 0;
  virtual size_t RowCount() const = 0;
  // The labels, one per column from the first; empty: no header row.
  virtual const std::vector<std::string>& Header() const = 0;
  // The texts of rows [first, first + count) of a column, into out; they
  // stay valid as long as the table. A call per run of rows, not per cell:
  // the writer reads slices of rows side by side.
  virtual void GetCells(size_t column, size_t first, size_t count, std::string_view* out) const = 0;
};

}  // namespace xlsx
