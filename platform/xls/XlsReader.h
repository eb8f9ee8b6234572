// Reading the first worksheet of a legacy .xls workbook: the BIFF8
// ("Workbook") or BIFF5 ("Book") stream of an OLE compound file, opened with
// libgsf (loaded on first use, GsfLibrary), its records read by BiffWorkbook. Cell texts in UTF-8, numbers as
// text, dates as calendar dates for the caller to format, times of day as
// their format shows them; a formula cell shows its cached result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

enum class XlsStatus {
  kOk,
  kCancelled,    // the visitor asked to stop
  kCannotOpen,   // missing or unreadable
  kEncrypted,    // a password-protected workbook
  kEmpty,        // a file of no bytes
  kDamaged,      // not a compound file with a workbook, or a record that cannot be read
  kUnsupported,  // a workbook older than BIFF5 (Excel 2 to 4)
  kNoReader,     // libgsf could not be loaded: the reader failed, not the file
};

struct XlsCell {
  enum Kind { kEmpty, kText, kNumber, kDate, kTime };
  Kind kind = kEmpty;
  // kText, kNumber and kTime; for kDate the time of day that follows the
  // date, empty for a date alone. Valid during OnRow.
  std::string_view text;
  int year = 0, month = 0, day = 0;  // kDate
  char number[32];
};

class XlsSheetVisitor {
 public:
  virtual ~XlsSheetVisitor() = default;
  // Called for every row from 0 up to the sheet's row bound with one cell per
  // column up to its column bound. Returning false stops with kCancelled.
  virtual bool OnRow(uint32_t row, uint32_t row_count, const std::vector<XlsCell>& cells) = 0;
};

// Walks the first worksheet. The path is a Windows path.
XlsStatus ReadFirstSheet(const std::u16string& path, XlsSheetVisitor& visitor);
// The same for the bytes of a whole .xls file.
XlsStatus ReadFirstSheetOfBytes(std::string_view file, XlsSheetVisitor& visitor);

// Integral values as plain digits (13800138000), others in their shortest
// form that reads back as the same value (3.99). Returns the length written
// into buf (at least 32 bytes).
size_t FormatXlsNumber(double value, char* buf);

}  // namespace xls
