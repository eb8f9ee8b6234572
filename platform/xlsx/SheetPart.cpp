#include "platform/xlsx/SheetPart.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "foundation/base/OrderedPieces.h"
#include "foundation/base/ParallelTasks.h"
#include "platform/xlsx/CellXmlText.h"
#include "platform/xlsx/DeflateBlock.h"
#include "platform/xlsx/SheetLimits.h"

namespace xlsx {
namespace {

// Table rows per slice of the sheet deflated on its own: enough that the
// fresh window each slice starts with costs little.
constexpr size_t kSliceRows = 4096;

// A slice's cells are read this many rows at a time: the views of a whole
// slice would be fresh memory for every slice, these fit in memory already
// in use.
constexpr size_t kCellRows = 256;

// Rows are turned into XML in batches of about this size and deflated as
// they come, so a slice's text never exists whole.
constexpr size_t kBatchBytes = 256 * 1024;

constexpr char kSheetHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"";
constexpr char kSheetViews[] =
    "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
constexpr char kSheetTail[] =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>";

// "A", "B", ... "XFD" for a zero-based column.
std::string ColumnName(size_t column) {
  std::string name;
  for (size_t n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

// A row's number as text, kept for the references of its cells.
struct RowNumber {
  char text[24];
  size_t length;
  explicit RowNumber(uint64_t row)
      : length(static_cast<size_t>(std::to_chars(text, text + sizeof text, row).ptr - text)) {}
  std::string_view view() const { return {text, length}; }
};

size_t SliceCount(size_t rows) { return std::max<size_t>(1, (rows + kSliceRows - 1) / kSliceRows); }

// The table rows [begin, end) of slice k.
std::pair<size_t, size_t> SliceRows(size_t k, size_t rows) {
  const size_t begin = std::min(rows, k * kSliceRows);
  return {begin, std::min(rows, begin + kSliceRows)};
}

}  // namespace

// The texts of some rows of a slice, column after column.
struct SheetPart::Cells {
  size_t first = 0;
  size_t count = 0;
  std::vector<std::string_view> text;
  std::string_view At(size_t column, size_t i) const { return text[column * count + i]; }
};

struct SheetPart::SliceFacts {
  bool fits = true;
  size_t rows = 0;  // those with a cell
  size_t first_col = SIZE_MAX;
  size_t last_col = 0;
};

SheetPart::SheetPart(const SheetTable& table, std::atomic<uint32_t>* progress, const std::atomic<bool>& cancel)
    : table_(table), progress_(progress), cancel_(cancel),
      total_(table.RowCount() + (table.Header().empty() ? 0 : 1)) {}

void SheetPart::ReadRows(size_t first, size_t count, Cells& cells) const {
  cells.first = first;
  cells.count = count;
  cells.text.resize(table_.ColumnCount() * cells.count);
  for (size_t c = 0; c < table_.ColumnCount(); ++c)
    table_.GetCells(c, cells.first, cells.count, cells.text.data() + c * cells.count);
}

SheetPart::SliceFacts SheetPart::MeasureSlice(size_t k) const {
  const auto [begin, end] = SliceRows(k, table_.RowCount());
  Cells cells;
  SliceFacts facts;
  std::vector<bool> used;
  for (size_t first = begin; first < end; first += kCellRows) {
    ReadRows(first, std::min(kCellRows, end - first), cells);
    used.assign(cells.count, false);
    for (size_t c = 0; c < table_.ColumnCount(); ++c) {
      bool any = false;
      for (size_t i = 0; i < cells.count; ++i) {
        const std::string_view cell = cells.At(c, i);
        if (cell.empty()) continue;
        if (!CellFits(cell)) facts.fits = false;
        used[i] = any = true;
      }
      if (!any) continue;
      facts.first_col = std::min(facts.first_col, c);
      facts.last_col = std::max(facts.last_col, c);
    }
    facts.rows += static_cast<size_t>(std::count(used.begin(), used.end(), true));
  }
  return facts;
}

bool SheetPart::Measure() {
  const std::vector<std::string>& header = table_.Header();
  size_t first_col = SIZE_MAX;
  size_t last_col = 0;
  bool header_cells = false;
  for (size_t c = 0; c < header.size(); ++c) {
    if (header[c].empty()) continue;
    if (c >= kSheetMaxColumns || !CellFits(header[c])) return false;
    first_col = std::min(first_col, c);
    last_col = std::max(last_col, c);
    header_cells = true;
  }
  std::vector<SliceFacts> facts(SliceCount(table_.RowCount()));
  RunParallel(facts.size(), ParallelWorkerCount(), [&](size_t k) { facts[k] = MeasureSlice(k); });
  size_t rows = header.empty() ? 0 : 1;
  // Slices of table rows, each deflated on its own; the sheet row each
  // starts on follows from the rows before it that have cells.
  slice_rows_.clear();
  for (const SliceFacts& f : facts) {
    if (!f.fits) return false;
    slice_rows_.push_back(rows);
    rows += f.rows;
    if (f.first_col == SIZE_MAX) continue;
    first_col = std::min(first_col, f.first_col);
    last_col = std::max(last_col, f.last_col);
  }
  if (rows > kSheetMaxRows || (first_col != SIZE_MAX && last_col >= kSheetMaxColumns)) return false;
  if (first_col == SIZE_MAX) {
    dimension_ = "A1";
  } else {
    // Empty rows leave no gap, so the cells start on row 1 or, after a
    // header without labels, on row 2.
    const size_t first_row = header_cells || header.empty() ? 1 : 2;
    dimension_ = ColumnName(first_col);
    dimension_ += std::to_string(first_row);
    if (rows != first_row || last_col != first_col) {
      dimension_ += ':';
      dimension_ += ColumnName(last_col);
      dimension_ += std::to_string(rows);
    }
    names_.clear();
    names_.reserve(last_col + 1);
    for (size_t c = 0; c <= last_col; ++c) names_.push_back(ColumnName(c));
  }
  shared_.Choose(table_);
  return true;
}

bool SheetPart::Deflate(const std::function<bool(std::string_view)>& take) {
  const size_t count = slice_rows_.size();
  std::vector<uint32_t> crcs(count, 0);
  std::vector<uint64_t> sizes(count, 0);
  const bool taken = MakePiecesInOrder(
      count, PieceWorkerCount(count),
      [&](size_t k, std::string& piece) { return DeflateSlice(k, piece, crcs[k], sizes[k]); },
      [&](size_t, std::string& piece) { return take(piece); });
  if (!taken) {
    cancelled_ = cancel_.load();
    return false;
  }
  crc_ = crcs[0];
  size_ = sizes[0];
  for (size_t k = 1; k < count; ++k) {
    crc_ = CombineCrc(crc_, crcs[k], sizes[k]);
    size_ += sizes[k];
  }
  return true;
}

// The rows of one slice as XML, deflated as they are made, a batch at a
// time.
bool SheetPart::DeflateSlice(size_t k, std::string& out, uint32_t& crc, uint64_t& size) {
  const auto [begin, end] = SliceRows(k, table_.RowCount());
  Cells cells;
  DeflateBlock block(std::move(out));
  std::string buffer;
  buffer.reserve(kBatchBytes + 64 * 1024);
  const auto flush = [&] {
    const bool ok = block.Add(buffer);
    buffer.clear();
    return ok;
  };
  if (k == 0) {
    AppendHead(buffer);
    if (!table_.Header().empty()) AppendHeader(buffer);
  }
  uint64_t sheet_row = slice_rows_[k];
  const size_t columns = table_.ColumnCount();
  for (size_t first = begin; first < end; first += kCellRows) {
    ReadRows(first, std::min(kCellRows, end - first), cells);
    for (size_t i = 0; i < cells.count; ++i) {
      bool any = false;
      for (size_t c = 0; c < columns && !any; ++c) any = !cells.At(c, i).empty();
      if (any) AppendRow(buffer, cells, i, cells.first + i, ++sheet_row);
      if (buffer.size() >= kBatchBytes) {
        if (cancel_.load() || !flush()) return false;
        AddProgress(0);
      }
    }
  }
  const bool last = k + 1 == slice_rows_.size();
  if (last) buffer.append(kSheetTail);
  if (cancel_.load() || !flush() || !block.Finish(last)) return false;
  AddProgress(end - begin);
  crc = block.crc();
  size = block.size();
  out = block.Take();
  return true;
}

void SheetPart::AppendHead(std::string& out) const {
  out.append(kSheetHead);
  out.append(dimension_);
  out.append(kSheetViews);
}

namespace {

// "<c" and, when the cell does not follow the one before it in the row,
// its reference; readers place a cell without one after the one before.
void OpenCell(std::string& out, size_t column, int64_t& previous, const std::string& name, const RowNumber& row) {
  out.append("<c");
  if (static_cast<int64_t>(column) != previous + 1) {
    out.append(" r=\"");
    out.append(name);
    out.append(row.view());
    out += '"';
  }
  previous = static_cast<int64_t>(column);
}

void AppendInlineText(std::string& out, std::string_view text) {
  out.append(" t=\"inlineStr\"><is>");
  out.append(TextOpenTag(text));
  AppendCellText(out, text);
  out.append("</t></is></c>");
}

}  // namespace

void SheetPart::AppendHeader(std::string& out) const {
  const RowNumber row(1);
  out.append("<row r=\"1\">");
  int64_t previous = -1;
  const std::vector<std::string>& header = table_.Header();
  for (size_t c = 0; c < header.size(); ++c) {
    if (header[c].empty()) continue;
    OpenCell(out, c, previous, names_[c], row);
    AppendInlineText(out, header[c]);
  }
  out.append("</row>");
}

void SheetPart::AppendRow(std::string& out, const Cells& cells, size_t i, size_t row, uint64_t sheet_row) const {
  const RowNumber number(sheet_row);
  out.append("<row r=\"");
  out.append(number.view());
  out.append("\">");
  int64_t previous = -1;
  for (size_t c = 0; c < table_.ColumnCount(); ++c) {
    const std::string_view text = cells.At(c, i);
    if (text.empty()) continue;
    OpenCell(out, c, previous, names_[c], number);
    const uint32_t shared = shared_.IndexOf(c, row);
    if (shared == XlsxSharedStrings::kInline) {
      AppendInlineText(out, text);
    } else {
      char digits[12];
      out.append(" t=\"s\"><v>");
      out.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, shared).ptr - digits));
      out.append("</v></c>");
    }
  }
  out.append("</row>");
}

// Slices finish in any order: the cell only ever moves forward.
void SheetPart::AddProgress(size_t rows) {
  if (!progress_ || total_ == 0) return;
  const size_t done = rows_done_.fetch_add(rows) + rows + (table_.Header().empty() ? 0 : 1);
  const auto percent = static_cast<uint32_t>(done * 100 / total_);
  uint32_t seen = progress_->load();
  while (seen < percent && !progress_->compare_exchange_weak(seen, percent)) {
  }
}

}  // namespace xlsx
