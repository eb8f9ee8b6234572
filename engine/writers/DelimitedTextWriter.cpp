#include "engine/writers/DelimitedTextWriter.h"

#include <array>

#include "foundation/files/FileHelpers.h"

namespace {

bool StartsFormula(std::string_view cell) { return !cell.empty() && (cell[0] == '=' || cell[0] == '@'); }

// Bytes that make a CSV cell quoted, or that a TXT cell cannot hold.
using ByteSet = std::array<bool, 256>;

ByteSet MakeByteSet(std::initializer_list<char> bytes) {
  ByteSet set{};
  for (char c : bytes) set[static_cast<unsigned char>(c)] = true;
  return set;
}

size_t FindAny(std::string_view cell, size_t from, const ByteSet& set) {
  for (size_t i = from; i < cell.size(); ++i) {
    if (set[static_cast<unsigned char>(cell[i])]) return i;
  }
  return std::string::npos;
}

void AppendCsvCell(std::string& out, std::string_view cell) {
  static const ByteSet kQuoted = MakeByteSet({',', '"', '\r', '\n'});
  const bool formula = StartsFormula(cell);
  size_t special = FindAny(cell, 0, kQuoted);
  if (!formula && special == std::string::npos) {
    out += cell;
    return;
  }
  out += '"';
  if (formula) out += '\'';
  // Runs up to each quote go over whole; the quote is doubled.
  size_t start = 0;
  for (size_t q = cell.find('"', special == std::string::npos ? cell.size() : special); q != std::string::npos;
       q = cell.find('"', start)) {
    out.append(cell, start, q + 1 - start);
    out += '"';
    start = q + 1;
  }
  out.append(cell, start, std::string::npos);
  out += '"';
}

// blanked: the delimiter, tab, CR and LF.
void AppendTxtCell(std::string& out, std::string_view cell, const ByteSet& blanked) {
  if (StartsFormula(cell)) out += '\'';
  size_t start = 0;
  for (size_t i = FindAny(cell, 0, blanked); i != std::string::npos; i = FindAny(cell, start, blanked)) {
    out.append(cell, start, i - start);
    start = i + 1;
    if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') continue;  // CR LF: one blank
    out += ' ';
  }
  out.append(cell, start, std::string::npos);
}

void AppendCell(std::string& out, std::string_view cell, char delimiter, const ByteSet& blanked) {
  if (delimiter == ',')
    AppendCsvCell(out, cell);
  else
    AppendTxtCell(out, cell, blanked);
}

}  // namespace

int32_t BuildDelimitedText(const ExportTable& export_table, char delimiter, ProgressCell progress,
                           const std::atomic<bool>& cancel, std::string& bytes) {
  const auto& table = export_table.table;
  const size_t columns = table.ColumnCount();
  const size_t rows = table.RowCount();
  // One buffer for the whole file, sized from the cells: quoting and
  // escaping rarely add more than the spare room, and then it grows once.
  size_t estimate = 3 + rows * (columns + 1);
  for (const std::string& label : export_table.header) estimate += label.size() + 1;
  for (size_t c = 0; c < columns; ++c) {
    for (std::string_view cell : table.GetConstColumn(c)) estimate += cell.size();
  }
  const ByteSet blanked = MakeByteSet({delimiter, '\t', '\n', '\r'});
  std::string out;
  out.reserve(estimate + estimate / 16);
  out = "\xEF\xBB\xBF";
  if (!export_table.header.empty()) {
    for (size_t i = 0; i < export_table.header.size(); ++i) {
      if (i) out += delimiter;
      AppendCell(out, export_table.header[i], delimiter, blanked);
    }
    out += '\n';
  }
  for (size_t r = 0; r < rows; ++r) {
    if (cancel.load(std::memory_order_relaxed)) {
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
        AppendCell(out, table.GetConstColumn(c)[r], delimiter, blanked);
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
