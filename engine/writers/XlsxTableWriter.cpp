/*
 * Lets the workbook writer read an export through a thin adapter and turns the status it returns
 * into a conversion result. The bytes go to the caller's sink, so no file is opened or committed
 * here.
 */
#include "engine/writers/XlsxTableWriter.h"

#include "platform/xlsx/WorkbookWriter.h"

namespace {

// The export's columns as the workbook writer reads them: views, no copies.
class ExportSheet : public xlsx::SheetTable {
 public:
  explicit ExportSheet(const ExportTable& table) : table_(table) {}
  size_t ColumnCount() const override { return table_.table.ColumnCount(); }
  size_t RowCount() const override { return table_.table.RowCount(); }
  const std::vector<std::string>& Header() const override { return table_.header; }
  void GetCells(size_t column, size_t first, size_t count, std::string_view* out) const override {
    const ColumnTable::Column& cells = table_.table.GetConstColumn(column);
    // first + count must stay within the column's rows: first 100 and count 3 put rows 100 to 102
    // into out[0] to out[2].
    for (size_t i = 0; i < count; ++i) out[i] = cells[first + i];
  }

 private:
  const ExportTable& table_;
};

ConversionResult WriteCode(xlsx::WriteStatus status) {
  switch (status) {
    case xlsx::WriteStatus::kWritten: return ConversionResult::kSuccess;
    case xlsx::WriteStatus::kCancelled: return ConversionResult::kCancelled;
    case xlsx::WriteStatus::kTooLarge: return ConversionResult::kTooLarge;
    case xlsx::WriteStatus::kSaveFailed:
      break;
  }
  return ConversionResult::kSaveFailed;
}

}  // namespace

ConversionResult WriteXlsxBytes(const ExportTable& export_table, const std::function<bool(std::string_view)>& sink,
                                ProgressCell progress, const std::atomic<bool>& cancel) {
  // The temporary sheet lives until WriteWorkbook returns, and it only refers to the table.
  return WriteCode(xlsx::WriteWorkbook(ExportSheet(export_table), sink, progress, cancel));
}
