#include "engine/writers/XlsxTableWriter.h"

#include <xlsxwriter.h>

int32_t WriteXlsxToUnixPath(const ExportTable& export_table, const std::string& unix_path, ProgressCell progress,
                            const std::atomic<bool>& cancel) {
  const ColumnTable& table = export_table.table;
  auto set_progress = [&](uint32_t p) {
    if (progress) progress->store(p);
  };
  // Constant-memory mode streams each finished row to a temporary file, so
  // a large export does not hold every cell twice.
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(unix_path.c_str(), &options);
  lxw_worksheet* sheet = book ? workbook_add_worksheet(book, "Sheet1") : nullptr;
  if (!sheet) {
    if (book) lxw_workbook_free(book);
    set_progress(100);
    return writecode::kSaveFailed;
  }
  const size_t total = table.RowCount() + (export_table.header.empty() ? 0 : 1);
  size_t written = 0;
  bool failed = false;
  auto put = [&](size_t row, size_t col, const std::string& text) {
    if (row >= LXW_ROW_MAX || col >= LXW_COL_MAX ||
        worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), text.c_str(),
                               nullptr) != LXW_NO_ERROR)
      failed = true;
  };
  bool cancelled = false;
  if (!export_table.header.empty()) {
    if (cancel.load()) {
      cancelled = true;
    } else {
      for (size_t i = 0; i < export_table.header.size(); ++i) put(0, i, export_table.header[i]);
      written = 1;
      set_progress(static_cast<uint32_t>(written * 100 / total));
    }
  }
  for (size_t r = 0; r < table.RowCount() && !cancelled && !failed; ++r) {
    if (cancel.load()) {
      cancelled = true;
      break;
    }
    bool any = false;
    for (size_t c = 0; c < table.ColumnCount(); ++c) {
      const std::string& cell = table.GetConstColumn(c)[r];
      if (cell.empty()) continue;
      put(written, c, cell);
      any = true;
    }
    if (any) ++written;
    set_progress(static_cast<uint32_t>(written * 100 / total));
  }
  int32_t code = writecode::kWritten;
  if (cancelled || failed) {
    lxw_workbook_free(book);  // nothing is saved
    code = cancelled ? writecode::kCancelled : writecode::kSaveFailed;
  } else if (workbook_close(book) != LXW_NO_ERROR) {
    code = writecode::kSaveFailed;
  }
  set_progress(100);
  return code;
}
