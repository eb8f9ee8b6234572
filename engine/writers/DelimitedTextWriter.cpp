#include "engine/writers/DelimitedTextWriter.h"

#include "foundation/files/FileHelpers.h"

namespace {

bool StartsFormula(const std::string& cell) { return !cell.empty() && (cell[0] == '=' || cell[0] == '@'); }

void AppendCsvCell(std::string& out, const std::string& cell) {
  bool formula = StartsFormula(cell);
  bool quote = formula || cell.find_first_of(",\"\r\n") != std::string::npos;
  if (!quote) {
    out += cell;
    return;
  }
  out += '"';
  if (formula) out += '\'';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendTxtCell(std::string& out, const std::string& cell, char delimiter) {
  if (StartsFormula(cell)) out += '\'';
  for (size_t i = 0; i < cell.size(); ++i) {
    char c = cell[i];
    if (c == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') continue;  // CR LF: one blank
    out += (c == delimiter || c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  }
}

void AppendCell(std::string& out, const std::string& cell, char delimiter) {
  if (delimiter == ',')
    AppendCsvCell(out, cell);
  else
    AppendTxtCell(out, cell, delimiter);
}

}  // namespace

int32_t BuildDelimitedText(const ExportTable& export_table, char delimiter, ProgressCell progress,
                           const std::atomic<bool>& cancel, std::string& bytes) {
  const auto& table = export_table.table;
  const size_t columns = table.ColumnCount();
  const size_t rows = table.RowCount();
  std::string out = "\xEF\xBB\xBF";
  if (!export_table.header.empty()) {
    for (size_t i = 0; i < export_table.header.size(); ++i) {
      if (i) out += delimiter;
      AppendCell(out, export_table.header[i], delimiter);
    }
    out += '\n';
  }
  for (size_t r = 0; r < rows; ++r) {
    if (cancel.load()) {
      if (progress) progress->store(100);
      return writecode::kCancelled;
    }
    bool any = false;
    for (size_t c = 0; c < columns && !any; ++c) any = !table.GetConstColumn(c)[r].empty();
    if (any) {
      // Every row carries one delimiter between cells, so a data cell that
      // ends in the delimiter can never lose it.
      for (size_t c = 0; c < columns; ++c) {
        if (c) out += delimiter;
        AppendCell(out, table.GetConstColumn(c)[r], delimiter);
      }
      out += '\n';
    }
    if (progress) progress->store(static_cast<uint32_t>(r * 100 / rows));
  }
  bytes.swap(out);
  return writecode::kWritten;
}

int32_t WriteDelimitedText(const ExportTable& table, const std::u16string& path, char delimiter,
                           ProgressCell progress, const std::atomic<bool>& cancel) {
  std::string bytes;
  int32_t code = BuildDelimitedText(table, delimiter, progress, cancel, bytes);
  if (code == writecode::kWritten && !WriteBytesToFile(path, bytes.data(), bytes.size()))
    code = writecode::kSaveFailed;
  if (progress) progress->store(100);
  return code;
}
