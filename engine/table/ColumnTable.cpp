/*
 * Implements the changes to a table held as two parallel vectors, field_ids_ and columns_, where
 * position i in both describes one column. Operations that add, move or remove a column therefore
 * touch both vectors. Row operations go through the columns one by one, with RowCount, the size of
 * the first column, as the reference length.
 */
#include "engine/table/ColumnTable.h"

#include <cstddef>
#include <utility>

ColumnTable::ColumnTable(size_t columns, size_t rows) : field_ids_(columns, 0), columns_(columns, Column(rows)) {}

ColumnTable::ColumnTable(const Columns& columns) : field_ids_(columns.size(), 0), columns_(columns) {}

// Members are initialized in declaration order, field_ids_ first, so columns.size() is read before
// the move empties the source.
ColumnTable::ColumnTable(Columns&& columns) : field_ids_(columns.size(), 0), columns_(std::move(columns)) {}

ColumnTable::ColumnTable(std::vector<std::vector<std::string>>&& columns) : field_ids_(columns.size(), 0) {
  columns_.reserve(columns.size());
  for (std::vector<std::string>& column : columns) {
    columns_.emplace_back(column);
    // Dropping the strings right after packing them means only one column at a time is held in
    // both forms.
    column = {};
  }
  columns.clear();
}

ColumnTable& ColumnTable::operator=(ColumnTable&& other) noexcept {
  if (this != &other) {
    // A vector moved onto itself has no guaranteed content, hence the self test above.
    field_ids_ = std::move(other.field_ids_);
    columns_ = std::move(other.columns_);
  }
  return *this;
}

void ColumnTable::AddColumn(int32_t id, const Column& column) { AddColumn(id, Column(column)); }

void ColumnTable::AddColumn(int32_t id, Column&& column) {
  // Without columns RowCount() is 0, and resizing to it would drop all cells, hence the test. With
  // three rows, a column of five cells is cut to three.
  if (!columns_.empty()) column.resize(RowCount());
  columns_.push_back(std::move(column));
  field_ids_.push_back(id);
}

void ColumnTable::AppendRow(const std::vector<std::string>& row) {
  if (columns_.empty()) {
    if (row.empty()) {
      columns_.push_back(Column(1));
      field_ids_.push_back(0);
      return;
    }
    for (const std::string& cell : row) {
      columns_.push_back(Column{std::string_view(cell)});
      field_ids_.push_back(0);
    }
    return;
  }
  // Looping over the columns, not the row, keeps them equally long: with three columns, {"a", "b"}
  // adds an empty third cell.
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i < row.size())
      columns_[i].push_back(row[i]);
    else
      columns_[i].emplace_back();
  }
}

bool ColumnTable::SwapColumns(size_t a, size_t b) {
  if (a >= columns_.size() || b >= columns_.size()) return false;
  if (a != b) {
    std::swap(columns_[a], columns_[b]);
    std::swap(field_ids_[a], field_ids_[b]);
  }
  return true;
}

bool ColumnTable::EraseColumn(size_t column) {
  if (column >= columns_.size()) return false;
  columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(column));
  if (column < field_ids_.size()) field_ids_.erase(field_ids_.begin() + static_cast<std::ptrdiff_t>(column));
  return true;
}

bool ColumnTable::EraseRow(size_t row) {
  if (row >= RowCount()) return false;
  for (Column& column : columns_) {
    // The range check above looks at the first column only; a column added by Resize may still
    // have no cells.
    if (row < column.size()) column.erase(column.begin() + static_cast<std::ptrdiff_t>(row));
  }
  return true;
}

void ColumnTable::Resize(size_t n) {
  // On a table of two columns and five rows, Resize(3) leaves the third column without cells until
  // ResizeRows(5) evens it out.
  field_ids_.resize(n, 0);
  columns_.resize(n);
}

void ColumnTable::ResizeRows(size_t n) {
  for (Column& column : columns_) column.resize(n);
}
