#include "engine/writers/DelimitedTextWriter.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "foundation/base/OrderedPieces.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/text/ByteScan.h"

namespace {

bool StartsFormula(std::string_view cell) { return !cell.empty() && (cell[0] == '=' || cell[0] == '@'); }

// A cell that starts a formula or holds a byte that makes it quoted
// (special: the first such byte, or npos).
__attribute__((noinline)) void AppendQuotedCsvCell(std::string& out, std::string_view cell, size_t special,
                                                   bool formula) {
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

// A NUL byte (a vCard may carry one) has no place in a text file.
std::string WithoutNul(std::string_view cell) {
  std::string clean;
  for (const char c : cell)
    if (c != '\0') clean += c;
  return clean;
}

// Most cells need no quotes and go over as they are.
inline void AppendCsvCell(std::string& out, std::string_view cell) {
  const bool formula = StartsFormula(cell);
  const size_t special = bytescan::FindAnyOf(cell, 0, ',', '"', '\r', '\n', '\0');
  if (!formula && special == std::string::npos) {
    out += cell;
    return;
  }
  if (special != std::string::npos && std::memchr(cell.data() + special, '\0', cell.size() - special)) {
    AppendCsvCell(out, WithoutNul(cell));
    return;
  }
  AppendQuotedCsvCell(out, cell, special, formula);
}

// The delimiter, tab, CR and LF, which a TXT cell cannot hold, become blanks;
// NUL bytes go.
void AppendTxtCell(std::string& out, std::string_view cell, char delimiter) {
  if (StartsFormula(cell)) out += '\'';
  size_t start = 0;
  for (size_t i = bytescan::FindAnyOf(cell, 0, delimiter, '\t', '\n', '\r', '\0'); i != std::string::npos;
       i = bytescan::FindAnyOf(cell, start, delimiter, '\t', '\n', '\r', '\0')) {
    out.append(cell, start, i - start);
    start = i + 1;
    if (cell[i] == '\0') continue;
    if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') continue;  // CR LF: one blank
    out += ' ';
  }
  out.append(cell, start, std::string::npos);
}

void AppendCell(std::string& out, std::string_view cell, char delimiter) {
  if (delimiter == ',')
    AppendCsvCell(out, cell);
  else
    AppendTxtCell(out, cell, delimiter);
}

// Rows go out in pieces of this many, formatted on the machine's cores.
constexpr size_t kRowsPerPiece = 512;

class DelimitedFormatter {
 public:
  DelimitedFormatter(const ExportTable& table, char delimiter)
      : table_(table), delimiter_(delimiter) {}

  size_t PieceCount() const {
    return std::max<size_t>(1, (table_.table.RowCount() + kRowsPerPiece - 1) / kRowsPerPiece);
  }

  // Piece 0 opens with the byte-order mark and the header row. False when
  // the cancel flag is seen between rows.
  bool MakePiece(size_t k, std::string& out, const std::atomic<bool>& cancel) const {
    const ExportColumns& columns = table_.table;
    const size_t column_count = columns.ColumnCount();
    const size_t begin = k * kRowsPerPiece;
    const size_t end = std::min(columns.RowCount(), begin + kRowsPerPiece);
    // Quoting and escaping rarely add more than the spare room, and then
    // the piece grows once.
    size_t estimate = begin < end ? (end - begin) * (column_count + 1) : 0;
    for (size_t c = 0; c < column_count; ++c) {
      const ColumnTable::Column& column = columns.GetConstColumn(c);
      for (size_t r = begin; r < end; ++r) estimate += column[r].size();
    }
    if (k == 0) {
      estimate += 3;
      for (const std::string& label : table_.header) estimate += label.size() + 1;
    }
    out.reserve(estimate + estimate / 16);
    if (k == 0) {
      out = "\xEF\xBB\xBF";
      if (!table_.header.empty()) {
        for (size_t i = 0; i < table_.header.size(); ++i) {
          if (i) out += delimiter_;
          AppendCell(out, table_.header[i], delimiter_);
        }
        out += '\n';
      }
    }
    for (size_t r = begin; r < end; ++r) {
      if (cancel.load(std::memory_order_relaxed)) return false;
      bool any = false;
      for (size_t c = 0; c < column_count && !any; ++c) any = !columns.GetConstColumn(c)[r].empty();
      if (!any) continue;
      // Every row carries one delimiter between cells, so a data cell that
      // ends in the delimiter can never lose it.
      if (delimiter_ == ',') {
        AppendRow(out, r, [](std::string& to, std::string_view cell) { AppendCsvCell(to, cell); });
      } else {
        AppendRow(out, r, [this](std::string& to, std::string_view cell) { AppendTxtCell(to, cell, delimiter_); });
      }
      out += '\n';
    }
    return true;
  }

  // The pieces in order to take; false when cancelled or when take fails.
  bool Run(const std::atomic<bool>& cancel, const std::function<bool(size_t, std::string&)>& take) const {
    const size_t count = PieceCount();
    return MakePiecesInOrder(
        count, PieceWorkerCount(count),
        [&](size_t k, std::string& piece) { return MakePiece(k, piece, cancel); }, take);
  }

 private:
  // The cells of row r, the delimiter between them; the cell form is
  // chosen once a row, not once a cell, which the cell loop pays for.
  template <typename AppendOne>
  void AppendRow(std::string& out, size_t r, const AppendOne& append_one) const {
    const ExportColumns& columns = table_.table;
    for (size_t c = 0; c < columns.ColumnCount(); ++c) {
      if (c) out += delimiter_;
      append_one(out, columns.GetConstColumn(c)[r]);
    }
  }

  const ExportTable& table_;
  const char delimiter_;
};

void ShowProgress(ProgressCell progress, size_t done, size_t count) {
  if (progress) progress->store(static_cast<uint32_t>(done * 100 / count));
}

}  // namespace

ConversionResult BuildDelimitedText(const ExportTable& export_table, char delimiter, ProgressCell progress,
                                    const std::atomic<bool>& cancel, std::string& bytes) {
  const DelimitedFormatter formatter(export_table, delimiter);
  const size_t count = formatter.PieceCount();
  // One buffer for the whole file, sized from the cells.
  const size_t rows = export_table.table.RowCount();
  size_t estimate = 3 + rows * (export_table.table.ColumnCount() + 1);
  for (const std::string& label : export_table.header) estimate += label.size() + 1;
  for (size_t c = 0; c < export_table.table.ColumnCount(); ++c)
    estimate += export_table.table.GetConstColumn(c).TextBytes();
  std::string out;
  out.reserve(estimate + estimate / 16);
  const bool built = formatter.Run(cancel, [&](size_t k, std::string& piece) {
    out += piece;
    ShowProgress(progress, k, count);
    return true;
  });
  if (!built) {
    if (progress) progress->store(100);
    return ConversionResult::kCancelled;
  }
  bytes.swap(out);
  return ConversionResult::kSuccess;
}

ConversionResult WriteDelimitedText(const ExportTable& table, const std::u16string& path, char delimiter,
                                    ProgressCell progress, const std::atomic<bool>& cancel) {
  const DelimitedFormatter formatter(table, delimiter);
  const size_t count = formatter.PieceCount();
  ConversionResult code = ConversionResult::kSuccess;
  {
    CReplacingFile file(path);
    // Each piece is written once it and all before it are ready; the file
    // replaces the target only when every piece is in and no cancel came.
    const bool written = file.IsOpen() && formatter.Run(cancel, [&](size_t k, std::string& piece) {
      ShowProgress(progress, k, count);
      if (cancel.load(std::memory_order_relaxed)) return false;
      return file.Write(piece.data(), piece.size());
    });
    if (cancel.load()) {
      code = ConversionResult::kCancelled;
    } else if (!written || !file.Commit()) {
      code = SaveFailureResult(file.Failure());
    }
  }
  if (progress) progress->store(100);
  return code;
}
