#include "engine/readers/XlsxDocReader.h"

#include <algorithm>
#include <memory>

#include "engine/readers/DateText.h"
#include "engine/table/TableLimits.h"
#include "foundation/base/ParallelTasks.h"
#include "foundation/base/Win32Thread.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/RandomAccessFile.h"
#include "foundation/system/FreedMemory.h"
#include "platform/xlsx/XlsxWorkbook.h"

namespace {

LoadResult CodeOf(xlsx::XlsxStatus status) {
  switch (status) {
    case xlsx::XlsxStatus::kOk: return LoadResult::kOk;
    case xlsx::XlsxStatus::kCancelled: return LoadResult::kCancelled;
    case xlsx::XlsxStatus::kEncrypted: return LoadResult::kEncrypted;
    case xlsx::XlsxStatus::kDamaged: return LoadResult::kParseFailed;
    case xlsx::XlsxStatus::kTooLarge: return LoadResult::kTooLarge;
  }
  return LoadResult::kUnknown;
}

// The workbook limits of TableLimits.h.
xlsx::XlsxLimits WorkbookLimits() {
  xlsx::XlsxLimits limits;
  limits.max_part_bytes = tablelimits::kMaxWorkbookPartBytes;
  limits.max_total_bytes = tablelimits::kMaxWorkbookTotalBytes;
  limits.max_text_bytes = tablelimits::kMaxTextBytes;
  return limits;
}

size_t WriteCellDate(const xlsx::XlsxCell& cell, char* out) {
  return WriteDateTimeText(cell.date.year, cell.date.month, cell.date.day,
                           cell.number_len ? cell.text() : std::string_view(), out);
}

std::string CellString(const xlsx::XlsxCell& cell) {
  if (cell.is_date) {
    char text[64];
    return std::string(text, WriteCellDate(cell, text));
  }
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
    const uint32_t last = cells.back().column;
    // Every row is padded to the widest: bound the padded table first.
    const uint64_t width = std::max<uint64_t>(columns_.size(), uint64_t{last} + 1);
    if ((rows_ + 1) * width > tablelimits::kMaxCells) {
      too_large_ = true;
      return false;
    }
    if (columns_.size() <= last) columns_.resize(last + 1, ColumnTable::Column(rows_));
    first_column_ = std::min<size_t>(first_column_, cells.front().column);
    if (!reserved_ && row.total && row.ordinal >= kSampleBytes) Reserve(row.ordinal, row.total);
    AppendRow(columns_, cells, shared_);
    ++rows_;
    ReportProgress(row);
    return true;
  }
  bool KeepGoing() override { return !cancel_.load(std::memory_order_relaxed); }
  // The table keeps the shared strings' text and its cells that show one
  // are views into it: a workbook that shares its strings (as spreadsheet
  // programs write them) has that text once, not in every cell as well.
  void OnSharedText(const std::shared_ptr<const std::string>& arena) override { shared_ = arena; }

  // The rows as columns of their own, made on a reading thread; joined to
  // the table they add the same cells as their OnRow calls would.
  std::unique_ptr<xlsx::XlsxRowPiece> MakePiece(const xlsx::XlsxRow* rows, size_t count) const override {
    auto piece = std::make_unique<Piece>();
    piece->rows = count;
    piece->last = rows[count - 1];
    size_t width = 0;
    uint64_t cells_held = 0;
    for (size_t i = 0; i < count; ++i) {
      const std::vector<xlsx::XlsxCell>& cells = *rows[i].cells;
      piece->first_column = std::min<size_t>(piece->first_column, cells.front().column);
      width = std::max<size_t>(width, cells.back().column + 1);
      cells_held += cells.size();
    }
    // Mostly padding (a few cells far to the right): one by one, the rows
    // stop at the cell bound before padding the rest.
    if (uint64_t{width} * count > 16 * cells_held + 4096) return nullptr;
    piece->columns.resize(width);
    for (size_t i = 0; i < count; ++i) AppendRow(piece->columns, *rows[i].cells, shared_);
    return piece;
  }

  bool OnPiece(xlsx::XlsxRowPiece& base) override {
    if (cancel_.load(std::memory_order_relaxed)) return false;
    Piece& piece = static_cast<Piece&>(base);
    // Rows and width only grow: past the bound after the last row is past
    // it after some row, as the rows one by one would have found.
    const uint64_t width = std::max<uint64_t>(columns_.size(), piece.columns.size());
    if ((rows_ + piece.rows) * width > tablelimits::kMaxCells) {
      too_large_ = true;
      return false;
    }
    if (columns_.size() < piece.columns.size()) columns_.resize(piece.columns.size(), ColumnTable::Column(rows_));
    first_column_ = std::min(first_column_, piece.first_column);
    if (!reserved_ && piece.last.total && piece.last.ordinal >= kSampleBytes)
      Reserve(piece.last.ordinal, piece.last.total);
    // Copied, not taken over: the table's memory stays this thread's.
    for (size_t k = 0; k < columns_.size(); ++k) {
      if (k < piece.columns.size()) {
        columns_[k].AppendColumn(static_cast<const ColumnTable::Column&>(piece.columns[k]));
      } else {
        columns_[k].resize(rows_ + piece.rows);
      }
    }
    rows_ += piece.rows;
    ReportProgress(piece.last);
    return true;
  }

  // Once the first stretch of the sheet is in, room for the whole sheet as
  // that stretch foretells it, so the columns are not copied again and
  // again as they grow. Room never touched costs no memory; the room asked
  // for is bounded by the sheet's own size.
  void Reserve(uint32_t done, uint32_t total) {
    reserved_ = true;
    const double scale = 1.1 * total / done;
    uint64_t bytes = 0;
    for (const ColumnTable::Column& column : columns_) bytes += column.OwnTextBytes() + 8 * column.size();
    if (bytes * scale > 2.0 * total) return;
    const size_t more_rows = static_cast<size_t>(rows_ * (scale - 1));
    for (ColumnTable::Column& column : columns_)
      column.reserve(more_rows, static_cast<size_t>(column.OwnTextBytes() * (scale - 1)));
  }

  bool too_large() const { return too_large_; }

  ColumnTable::Columns Take() {
    // Cells that show less than the shared text holds (a sheet among
    // several sharing one table, or few of its strings shown) cost less as
    // copies than the whole text kept for them.
    if (shared_) {
      uint64_t shown = 0;
      for (const ColumnTable::Column& column : columns_) shown += column.TextBytes() - column.OwnTextBytes();
      if (shown < shared_->size())
        for (ColumnTable::Column& column : columns_) column.CopySharedText();
      shared_.reset();
    }
    if (first_column_ < columns_.size())
      columns_.erase(columns_.begin(), columns_.begin() + static_cast<std::ptrdiff_t>(first_column_));
    return std::move(columns_);
  }

 private:
  struct Piece : xlsx::XlsxRowPiece {
    ColumnTable::Columns columns;  // by sheet column, from column A
    size_t rows = 0;
    size_t first_column = SIZE_MAX;
    xlsx::XlsxRow last;  // how far through the sheet
  };

  // A row's cells added to every column, empty where it has none; a shared
  // string's cell is a view into the shared text.
  static void AppendRow(ColumnTable::Columns& columns, const std::vector<xlsx::XlsxCell>& cells,
                        const std::shared_ptr<const std::string>& shared) {
    size_t next = 0;
    for (size_t k = 0; k < columns.size(); ++k) {
      if (next < cells.size() && cells[next].column == k) {
        const xlsx::XlsxCell& cell = cells[next++];
        if (cell.is_date) {
          char date[64];
          columns[k].push_back(std::string_view(date, WriteCellDate(cell, date)));
        } else if (shared && !cell.number_len) {
          columns[k].PushShared(shared, cell.view);
        } else {
          columns[k].push_back(cell.text());
        }
      } else {
        columns[k].emplace_back();
      }
    }
  }

  void ReportProgress(const xlsx::XlsxRow& row) {
    if (progress_ && row.total) progress_->store(static_cast<uint32_t>(uint64_t{row.ordinal} * 100 / row.total));
  }

  const std::atomic<bool>& cancel_;
  std::atomic<uint32_t>* progress_;
  ColumnTable::Columns columns_;
  std::shared_ptr<const std::string> shared_;  // the shared strings' text, when the workbook has one
  static constexpr uint32_t kSampleBytes = 1u << 20;
  size_t rows_ = 0;
  size_t first_column_ = SIZE_MAX;
  bool reserved_ = false;
  bool too_large_ = false;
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
    if (row.index - first_row_ == wanted_) {
      for (const xlsx::XlsxCell& c : cells) found_.emplace_back(c.column, CellString(c));
    }
    return true;
  }
  bool KeepGoing() override { return !cancel_.load(std::memory_order_relaxed); }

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

// Task 0 runs on this thread, the others on threads of their own (after
// task 0 when none can be had). Task 0 walks the sheet and fills the table,
// so the table's memory comes from this thread's heap, where the stages
// after the load can reuse what the load frees.
void RunOnThreads(size_t count, const xlsx::ParallelTask& task) {
  std::vector<HANDLE> threads;
  for (size_t i = 1; i < count; ++i) {
    HANDLE thread = StartWin32Thread([&task, i] { task(i, true); });
    if (!thread) break;
    threads.push_back(thread);
  }
  // A task that throws ends quietly, as with RunParallel; the threads are
  // joined whatever happens.
  const bool together = !threads.empty();
  for (size_t i = 0; i < count; ++i) {
    if (i != 0 && i <= threads.size()) continue;
    try {
      task(i, together && i == 0);
    } catch (...) {
    }
  }
  for (HANDLE thread : threads) JoinAndCloseThread(thread);
}

// Reading slices, and making the table's cells of them, is spread over
// the threads; the inflating one and the one visiting in order are what is
// left of the critical path.
size_t ReaderThreads() { return ParallelWorkerCount(); }

// The workbook file as the xlsx layer reads it: part by part as the sheet
// is inflated, so the package is never held whole beside the table.
class WorkbookFile : public xlsx::PackageFile {
 public:
  bool Open(const std::u16string& path) { return file_.Open(path); }
  uint64_t Size() const override { return file_.Size(); }
  size_t ReadAt(uint64_t offset, char* out, size_t size) const override { return file_.ReadAt(offset, out, size); }

 private:
  RandomAccessFile file_;
};

// About 15,000 rows of contacts.
constexpr size_t kThreadedWorkbookBytes = size_t{1} << 20;

}  // namespace

LoadResult XlsxDocReader::ReadTable(const std::u16string& path, ColumnTable::Columns& out,
                                 const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress) {
  return GuardedRead([&] {
    WorkbookFile file;
    if (!file.Open(path)) return LoadResult::kCannotOpen;
    if (file.Size() == 0) return LoadResult::kEmpty;
    TableCollector collector(cancel, progress);
    // A small workbook is read on this thread: starting the readers' threads
    // takes longer than they save (a batch of small files felt it most).
    const size_t threads = file.Size() >= kThreadedWorkbookBytes ? ReaderThreads() : 1;
    LoadResult code = CodeOf(xlsx::ReadActiveSheet(file, collector, WorkbookLimits(), RunOnThreads, threads, &cancel));
    if (collector.too_large()) code = LoadResult::kTooLarge;
    if (code == LoadResult::kOk) out = collector.Take();
    // The load's scratch memory, freed on this thread and the readers',
    // goes back to the system here; left in the threads' heaps it would sit
    // beside the memory of the stages that follow. After a small workbook
    // it is kept for the next file of a batch, which would only fault it in
    // again.
    if (threads > 1) ReturnFreedMemory();
    return code;
  });
}

LoadResult XlsxDocReader::ReadRow(const std::u16string& path, size_t row, std::vector<std::string>& out,
                               const std::atomic<bool>& cancel) {
  return GuardedRead([&] {
    WorkbookFile file;
    if (!file.Open(path)) return LoadResult::kCannotOpen;
    if (file.Size() == 0) return LoadResult::kEmpty;
    RowCollector collector(row, cancel);
    const LoadResult code = CodeOf(xlsx::ReadActiveSheet(file, collector, WorkbookLimits(), {}, 1, &cancel));
    if (code != LoadResult::kOk) return code;
    return collector.Take(out) ? LoadResult::kOk : LoadResult::kNoSuchRow;
  });
}
