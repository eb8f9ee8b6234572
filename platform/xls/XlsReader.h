// Reading the first sheet of a legacy .xls workbook (BIFF in an OLE compound
// file) through FreeXL: cell texts in UTF-8, numbers as text, dates as
// calendar dates for the caller to format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

enum class XlsStatus {
  kOk,
  kCancelled,   // the visitor asked to stop
  kCannotOpen,  // missing, unreadable or not an .xls file
  kEncrypted,   // a password-protected workbook
};

struct XlsCell {
  enum Kind { kEmpty, kText, kNumber, kDate };
  Kind kind = kEmpty;
  std::string_view text;  // kText and kNumber, valid during OnRow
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

// Walks sheet 0. The path is a Windows path.
XlsStatus ReadFirstSheet(const std::u16string& path, XlsSheetVisitor& visitor);

// Integral values as plain digits (13800138000), others in their shortest
// form that reads back as the same value (3.99). Returns the length written
// into buf (at least 32 bytes).
size_t FormatXlsNumber(double value, char* buf);

}  // namespace xls
