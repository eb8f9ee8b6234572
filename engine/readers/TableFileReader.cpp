/*
 * Sends a file to a reader by its extension and tidies what a spreadsheet reader returns. A vCard
 * table goes back just as its reader made it, while the other kinds lose trailing empty columns,
 * then empty rows, and only after a successful read.
 */
#include "engine/readers/TableFileReader.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/readers/CsvFileReader.h"
#include "engine/readers/VCardFileReader.h"
#include "engine/readers/XlsTableReader.h"
#include "engine/readers/XlsxDocReader.h"
#include "foundation/files/PathHelpers.h"

namespace {

bool AllEmpty(const ColumnTable::Column& column) {
  // A column without cells counts as empty too, so a table with no rows loses its columns.
  return std::all_of(column.begin(), column.end(), [](std::string_view s) { return s.empty(); });
}

// Only trailing all-empty columns go: an empty inner column keeps the
// column positions that the field mapping relies on.
void EraseEmptyColumns(ColumnTable& table) {
  while (!table.IsEmpty() && AllEmpty(table.GetConstColumn(table.ColumnCount() - 1)))
    table.EraseColumn(table.ColumnCount() - 1);
}

void EraseEmptyRows(ColumnTable& table) {
  // One pass that keeps the rows with a cell, rather than one erase per row.
  const size_t rows = table.RowCount();
  std::vector<bool> keep(rows, false);
  size_t kept = 0;
  for (size_t r = 0; r < rows; ++r) {
    // Stops at the row's first cell with text.
    for (size_t c = 0; c < table.ColumnCount() && !keep[r]; ++c) keep[r] = !table.GetConstColumn(c)[r].empty();
    kept += keep[r];
  }
  if (kept == rows) return;
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    ColumnTable::Column& column = table.GetColumn(c);
    size_t out = 0;
    for (size_t r = 0; r < rows; ++r) {
      if (!keep[r]) continue;
      // out never runs ahead of r, so no unread cell is overwritten: keeping rows 0 and 2 moves
      // cell 2 to 1, then cuts the column to 2.
      if (out != r) column[out] = std::move(column[r]);  // never onto itself
      ++out;
    }
    column.resize(out);
  }
}

LoadResult ReadXlsxFile(const std::u16string& path, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                     ColumnTable& table) {
  XlsxDocReader reader;
  ColumnTable::Columns columns;
  const LoadResult code = reader.ReadTable(path, columns, cancel, progress);
  if (code == LoadResult::kOk) table = ColumnTable(std::move(columns));
  return code;
}

}  // namespace

LoadResult ReadTableFile(const std::u16string& path, const std::atomic<bool>& cancel,
                      std::atomic<uint32_t>* progress, ColumnTable& table, std::string* scratch) {
  std::u16string extension;
  GetFileExtension(path, extension);
  if (extension == u".vcf") return ReadVCardFile(path, cancel, progress, table, scratch);
  LoadResult code = LoadResult::kWrongType;
  if (extension == u".xlsx") {
    code = ReadXlsxFile(path, cancel, progress, table);
  } else if (extension == u".xls") {
    code = ReadXlsFile(path, cancel, progress, table);
  } else if (extension == u".csv") {
    code = ReadCsvFile(path, cancel, progress, table);
  }
  if (code == LoadResult::kOk) {
    // Columns first leaves fewer cells for the row pass; neither step changes what the other finds
    // empty.
    EraseEmptyColumns(table);
    EraseEmptyRows(table);
  }
  return code;
}
