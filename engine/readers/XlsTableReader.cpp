/*
 * Walks the first sheet of an .xls workbook through a visitor and turns its cells into text,
 * either as whole columns or as one row. The sheet reader pushes rows into a collector, whose
 * false return ends the walk; the collector's own flags are consulted before the reader's status.
 * Table reads gather trimmed rows, pad them to one width and transpose them, and the UTF-8 variant
 * converts that wide result column by column. The caller's out parameter is assigned only on
 * success.
 */
#include "engine/readers/XlsTableReader.h"

#include "engine/readers/DateText.h"
#include "engine/table/RowTable.h"
#include "engine/table/TableLimits.h"
#include "foundation/text/StringConvert.h"
#include "platform/xls/XlsReader.h"

namespace {

std::u16string CellText(const xls::XlsCell& cell) {
  switch (cell.kind) {
    case xls::XlsCell::kText: return Utf82W(cell.text);
    case xls::XlsCell::kNumber:
    case xls::XlsCell::kTime: return std::u16string(cell.text.begin(), cell.text.end());  // ASCII only
    case xls::XlsCell::kDate: return MakeDateTimeTextW(cell.year, cell.month, cell.day, cell.text);
    case xls::XlsCell::kEmpty: break;
  }
  return {};
}

LoadResult CodeOf(xls::XlsStatus status) {
  switch (status) {
    case xls::XlsStatus::kOk: return LoadResult::kOk;
    case xls::XlsStatus::kCancelled: return LoadResult::kCancelled;
    case xls::XlsStatus::kEncrypted: return LoadResult::kEncrypted;
    case xls::XlsStatus::kCannotOpen: return LoadResult::kCannotOpen;
    case xls::XlsStatus::kEmpty: return LoadResult::kEmpty;
    case xls::XlsStatus::kDamaged: return LoadResult::kParseFailed;
    case xls::XlsStatus::kUnsupported: return LoadResult::kWrongType;
    case xls::XlsStatus::kNoReader: return LoadResult::kReadFault;
  }
  return LoadResult::kUnknown;
}

// Rows as the sheet has them from row 0, each cut after its last value;
// empty rows are held back until a row with values follows, so a sheet whose
// bounds claim 65536 empty rows costs nothing.
class TableCollector : public xls::XlsSheetVisitor {
 public:
  TableCollector(const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress)
      : cancel_(cancel), progress_(progress) {}

  bool OnRow(uint32_t row, uint32_t row_count, const std::vector<xls::XlsCell>& cells) override {
    if (cancel_.load(std::memory_order_relaxed)) return false;
    size_t used = cells.size();
    while (used > 0 && cells[used - 1].kind == xls::XlsCell::kEmpty) --used;
    if (used == 0) {
      ++pending_empty_;
    } else {
      // With rows 0 and 1 empty and a value in row 2, the count is 2, so two blank rows go in
      // first and row 2 lands at index 2.
      rows_.resize(rows_.size() + pending_empty_);
      pending_empty_ = 0;
      std::vector<std::u16string> out;
      out.reserve(used);
      for (size_t c = 0; c < used; ++c) {
        out.push_back(CellText(cells[c]));
        // Counts UTF-16 units over the whole sheet, two bytes each, so the bound below covers all
        // rows kept, not just this one.
        text_units_ += out.back().size();
      }
      // One shared string may be shown by every cell: bound the text kept.
      if (2 * text_units_ > tablelimits::kMaxTextBytes) {
        too_large_ = true;
        return false;
      }
      rows_.push_back(std::move(out));
    }
    if (progress_) progress_->store(static_cast<uint32_t>(uint64_t{row} * 100 / row_count));
    return true;
  }

  WRowTable& rows() { return rows_; }
  bool too_large() const { return too_large_; }

 private:
  const std::atomic<bool>& cancel_;
  std::atomic<uint32_t>* progress_;
  WRowTable rows_;
  size_t pending_empty_ = 0;
  uint64_t text_units_ = 0;
  bool too_large_ = false;
};

// Lets rows pass until the wanted one, copies its cells and ends the walk there. Empty cells stay
// as empty strings, so positions in row_ match the cells handed in.
class RowCollector : public xls::XlsSheetVisitor {
 public:
  RowCollector(size_t wanted, const std::atomic<bool>& cancel) : wanted_(wanted), cancel_(cancel) {}

  bool OnRow(uint32_t row, uint32_t row_count, const std::vector<xls::XlsCell>& cells) override {
    if (cancel_.load(std::memory_order_relaxed)) {
      cancelled_ = true;
      return false;
    }
    if (row != wanted_) return true;
    found_ = true;
    for (const xls::XlsCell& c : cells) row_.push_back(CellText(c));
    return false;  // nothing more is needed
  }

  bool cancelled_ = false;
  bool found_ = false;
  std::vector<std::u16string> row_;

 private:
  size_t wanted_;
  const std::atomic<bool>& cancel_;
};

}  // namespace

LoadResult ReadXlsTable(const std::u16string& path, WColumns& out, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress) {
  return GuardedRead([&] {
    TableCollector collector(cancel, progress);
    const LoadResult code = CodeOf(xls::ReadFirstSheet(path, collector));
    // A size stop is a false return just like a cancel, so the flag has to be read before the
    // status.
    if (collector.too_large()) return LoadResult::kTooLarge;
    if (code != LoadResult::kOk) return code;
    WRowTable& rows = collector.rows();
    // Trimming left rows of unequal length: rows of 3 and 1 cells both become 3 wide, and
    // transposing gives 3 columns of 2.
    PadTableRows(rows, std::u16string());
    TransposeTable(rows);
    out = std::move(rows);
    return LoadResult::kOk;
  });
}

LoadResult ReadXlsFile(const std::u16string& path, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                    ColumnTable& table) {
  WColumns wide;
  const LoadResult code = ReadXlsTable(path, wide, cancel, progress);
  if (code != LoadResult::kOk) return code;
  ColumnTable::Columns columns(wide.size());
  for (size_t c = 0; c < wide.size(); ++c) {
    columns[c].reserve(wide[c].size());
    for (const auto& cell : wide[c]) {
      if (cancel.load()) return LoadResult::kCancelled;
      columns[c].push_back(W2Utf8(cell));
    }
    // Drops the wide strings just converted, so the wide and UTF-8 copies do not pile up across
    // columns.
    wide[c] = {};
  }
  table = ColumnTable(std::move(columns));
  return LoadResult::kOk;
}

LoadResult ReadXlsRow(const std::u16string& path, size_t row, std::vector<std::u16string>& out,
                   const std::atomic<bool>& cancel) {
  return GuardedRead([&] {
    RowCollector collector(row, cancel);
    const xls::XlsStatus status = xls::ReadFirstSheet(path, collector);
    // Finding the row also stops the walk early, so found_ outranks whatever status that stop
    // yields.
    if (collector.found_) {
      out = std::move(collector.row_);
      return LoadResult::kOk;
    }
    if (collector.cancelled_) return LoadResult::kCancelled;
    // A complete walk that never met the row means the sheet ends before it.
    if (status == xls::XlsStatus::kOk) return LoadResult::kNoSuchRow;
    return CodeOf(status);
  });
}
