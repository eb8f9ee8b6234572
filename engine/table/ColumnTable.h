// ColumnTable: the in-memory contact list every conversion passes around,
// stored column by column. Each column carries a FieldId saying which contact
// field its cells hold; cells are UTF-8 text, one per contact row, kept in
// one TextColumn per column.
//
// Invariants: one field id per column and the same cell count in every
// column. Every operation keeps them except AddFieldId, Resize and ResizeRows,
// which change one dimension alone and leave the rest to their caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/table/TextColumn.h"

class ColumnTable {
 public:
  using Column = TextColumn;
  using Columns = std::vector<Column>;

  ColumnTable() = default;
  // columns columns of rows empty cells each; every field id 0.
  ColumnTable(size_t columns, size_t rows);
  // Takes the columns as they are (the caller pads them to one length first);
  // one field id 0 per column.
  explicit ColumnTable(const Columns& columns);
  explicit ColumnTable(Columns&& columns);
  // Columns of separate strings (a transposed RowTable), packed column by
  // column; the source is emptied as it goes.
  explicit ColumnTable(std::vector<std::vector<std::string>>&& columns);

  ColumnTable(const ColumnTable&) = default;
  ColumnTable& operator=(const ColumnTable&) = default;
  ColumnTable(ColumnTable&&) noexcept = default;
  // Moving a table onto itself leaves it as it was.
  ColumnTable& operator=(ColumnTable&& other) noexcept;

  // True when the table has no column (columns without rows are not empty).
  bool IsEmpty() const { return columns_.empty(); }
  size_t ColumnCount() const { return columns_.size(); }
  // 0 without columns, else the cell count of the first column.
  size_t RowCount() const { return columns_.empty() ? 0 : columns_.front().size(); }

  // These index without a check: the caller keeps the index in range.
  int32_t GetFieldId(size_t column) const { return field_ids_[column]; }
  Column& GetColumn(size_t column) { return columns_[column]; }
  const Column& GetConstColumn(size_t column) const { return columns_[column]; }
  void SetFieldId(size_t column, int32_t id) { field_ids_[column] = id; }

  std::vector<int32_t> GetFieldIds() const { return field_ids_; }
  Columns GetColumns() const { return columns_; }
  // Read-only views of the whole table, without a copy.
  const std::vector<int32_t>& FieldIds() const { return field_ids_; }
  const Columns& ColumnsView() const { return columns_; }

  // Appends to the field-id list only.
  void AddFieldId(int32_t id) { field_ids_.push_back(id); }
  // On a table without columns the column is taken as it comes; otherwise it
  // is cut or padded with empty cells to the row count.
  void AddColumn(int32_t id, const Column& column);
  void AddColumn(int32_t id, Column&& column);
  // Column i gets cell i; missing cells are empty, surplus cells dropped. On
  // a table without columns the row makes the columns (an empty row makes one
  // column of one empty cell).
  void AppendRow(const std::vector<std::string>& row);
  // False, nothing changed, when an index is out of range.
  bool SwapColumns(size_t a, size_t b);
  bool EraseColumn(size_t column);
  bool EraseRow(size_t row);
  // n field ids and n columns; new ids are 0 and new columns have no cells.
  void Resize(size_t n);
  // Every column gets n cells; new cells are empty.
  void ResizeRows(size_t n);

 private:
  std::vector<int32_t> field_ids_;
  Columns columns_;
};

// One input file as read: its full path and its table.
struct LoadedTable {
  std::u16string input_path;
  ColumnTable table;
};
