/*
 * Loads the workbook's bytes into memory and passes them to xlsx::ReadActiveSheet, which calls a
 * visitor back with the rows. TableCollector builds whole columns; RowCollector keeps one row and
 * the bounds of the used range. Both answer false once the cancel flag is set, and their Take is
 * called only after a read that ended well. The library's status becomes a read code, and
 * exceptions become codes too, so none leaves the two public methods.
 */
#include "engine/readers/DocReader.h"

#include <algorithm>
#include <new>

#include "foundation/files/FileHelpers.h"
#include "platform/xlsx/XlsxWorkbook.h"

namespace {

void ClampDate(int& year, int& month, int& day) {
  if (month < 1 || month > 12) month = 1;
  if (day < 1 || day > 31) day = 1;
  if (year < 1602) year = 1602;
}

// Damaged and too large share one code; a status outside the cases ends as kReadOtherError.
int32_t CodeOf(xlsx::XlsxStatus status) {
  switch (status) {
    case xlsx::XlsxStatus::kOk: return kReadOk;
    case xlsx::XlsxStatus::kCancelled: return kReadCancelled;
    case xlsx::XlsxStatus::kEncrypted: return kReadEncrypted;
    case xlsx::XlsxStatus::kDamaged:
    case xlsx::XlsxStatus::kTooLarge: return kReadMalformed;
  }
  return kReadOtherError;
}

std::string CellString(const xlsx::XlsxCell& cell) {
  if (cell.is_date) return MakeDateText(cell.date.year, cell.date.month, cell.date.day);
  return std::string(cell.text());
}

// Columns by sheet column; each row with values adds one cell to every
// column, so the columns stay of one length. Columns left of the first used
// one are dropped at the end.
class TableCollector : public xlsx::XlsxSheetVisitor {
 public:
  TableCollector(const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress)
      : cancel_(cancel), progress_(progress) {}

  bool OnRow(const xlsx::XlsxRow& row) override {
    if (cancel_.load(std::memory_order_relaxed)) return false;
    const std::vector<xlsx::XlsxCell>& cells = *row.cells;
    // Needs at least one cell and ascending columns: front and back are taken as the row's column
    // bounds.
    const uint32_t last = cells.back().column;
    // A column first seen now starts with rows_ empty cells: with 2 columns and 3 rows so far, a
    // cell in column 5 adds columns 2 to 5 with 3 cells each.
    if (columns_.size() <= last) columns_.resize(last + 1, ColumnTable::Column(rows_));
    first_column_ = std::min<size_t>(first_column_, cells.front().column);
    size_t next = 0;
    for (size_t k = 0; k < columns_.size(); ++k) {
      // next moves only on a match, so a cell out of column order would hold back the cells after
      // it.
      if (next < cells.size() && cells[next].column == k) {
        const xlsx::XlsxCell& cell = cells[next++];
        if (cell.is_date)
          columns_[k].push_back(MakeDateText(cell.date.year, cell.date.month, cell.date.day));
        else
          columns_[k].push_back(cell.text());
      } else {
        columns_[k].emplace_back();
      }
    }
    ++rows_;
    // Widened before the multiplication, which would pass 32 bits above ordinal 42,949,672;
    // ordinal 50 of 200 stores 25.
    if (progress_ && row.total) progress_->store(static_cast<uint32_t>(uint64_t{row.ordinal} * 100 / row.total));
    return true;
  }
  bool KeepGoing() override { return !cancel_.load(std::memory_order_relaxed); }

  ColumnTable::Columns Take() {
    // With no rows first_column_ is still SIZE_MAX and nothing is erased. The columns are moved
    // out, so this works once.
    if (first_column_ < columns_.size())
      columns_.erase(columns_.begin(), columns_.begin() + static_cast<std::ptrdiff_t>(first_column_));
    return std::move(columns_);
  }

 private:
  const std::atomic<bool>& cancel_;
  std::atomic<uint32_t>* progress_;
  ColumnTable::Columns columns_;
  size_t rows_ = 0;
  size_t first_column_ = SIZE_MAX;
};

// Remembers the used range and the cells of one row of it.
class RowCollector : public xlsx::XlsxSheetVisitor {
 public:
  RowCollector(size_t wanted, const std::atomic<bool>& cancel) : wanted_(wanted), cancel_(cancel) {}

  bool OnRow(const xlsx::XlsxRow& row) override {
    if (cancel_.load(std::memory_order_relaxed)) return false;
    const std::vector<xlsx::XlsxCell>& cells = *row.cells;
    if (!any_) {
      any_ = true;
      first_row_ = row.index;
    }
    last_row_ = row.index;
    first_column_ = std::min(first_column_, cells.front().column);
    last_column_ = std::max(last_column_, cells.back().column);
    // Counted by sheet index from the first reported row: with that at 4, wanted 2 is index 6.
    // Later rows are still visited, since they can widen the range.
    if (row.index - first_row_ == wanted_) {
      for (const xlsx::XlsxCell& c : cells) found_.emplace_back(c.column, CellString(c));
    }
    return true;
  }
  bool KeepGoing() override { return !cancel_.load(std::memory_order_relaxed); }

  // A row inside the range that was never reported gives empty cells. For a range of columns 2 to
  // 5 the result has 4 cells, and the cell of column 4 lands at 2.
  bool Take(std::vector<std::string>& out) const {
    if (!any_ || wanted_ > last_row_ - first_row_) return false;
    out.assign(last_column_ - first_column_ + 1, std::string());
    for (const auto& [column, text] : found_) out[column - first_column_] = text;
    return true;
  }

 private:
  size_t wanted_;
  const std::atomic<bool>& cancel_;
  bool any_ = false;
  uint32_t first_row_ = 0, last_row_ = 0;
  uint32_t first_column_ = UINT32_MAX, last_column_ = 0;
  std::vector<std::pair<uint32_t, std::string>> found_;
};

}  // namespace

std::string MakeDateText(int year, int month, int day) {
  ClampDate(year, month, day);
  std::string out = std::to_string(year);
  out += month < 10 ? "-0" : "-";
  out += std::to_string(month);
  out += day < 10 ? "-0" : "-";
  out += std::to_string(day);
  return out;
}

std::u16string MakeDateTextW(int year, int month, int day) {
  const std::string narrow = MakeDateText(year, month, day);
  return std::u16string(narrow.begin(), narrow.end());  // ASCII only
}

int32_t XlsxDocReader::ReadTable(const std::u16string& path, ColumnTable::Columns& out,
                                 const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress) {
  try {
    std::string bytes;
    if (!ReadFileToString(path, bytes)) return kReadCannotOpen;
    TableCollector collector(cancel, progress);
    const int32_t code = CodeOf(xlsx::ReadActiveSheet(bytes, collector));
    // Only a complete read reaches out; a cancelled one leaves it as it was.
    if (code == kReadOk) out = collector.Take();
    return code;
  } catch (const std::bad_alloc&) {
    return kReadMalformed;
  } catch (...) {
    return kReadOtherError;
  }
}

int32_t XlsxDocReader::ReadRow(const std::u16string& path, size_t row, std::vector<std::string>& out,
                               const std::atomic<bool>& cancel) {
  try {
    std::string bytes;
    if (!ReadFileToString(path, bytes)) return kReadCannotOpen;
    RowCollector collector(row, cancel);
    const int32_t code = CodeOf(xlsx::ReadActiveSheet(bytes, collector));
    if (code != kReadOk) return code;
    return collector.Take(out) ? kReadOk : kReadNoSuchRow;
  } catch (const std::bad_alloc&) {
    return kReadMalformed;
  } catch (...) {
    return kReadOtherError;
  }
}
