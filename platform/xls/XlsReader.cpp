#include "platform/xls/XlsReader.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <freexl.h>

#include "platform/core/UnixPath.h"

namespace xls {
namespace {

class FreeXlHandle {
 public:
  ~FreeXlHandle() {
    if (handle_) freexl_close(handle_);
  }
  const void** out() { return &handle_; }
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

// "YYYY-MM-DD", alone or before a time of day.
bool ParseDate(const char* text, XlsCell& cell) {
  if (!text || std::strlen(text) < 10 || text[4] != '-' || text[7] != '-') return false;
  auto num = [&](int from, int to, int& out) {
    return std::from_chars(text + from, text + to, out).ptr == text + to;
  };
  return num(0, 4, cell.year) && num(5, 7, cell.month) && num(8, 10, cell.day);
}

void ReadCell(const FreeXL_CellValue& v, XlsCell& cell) {
  cell.kind = XlsCell::kEmpty;
  cell.text = {};
  switch (v.type) {
    case FREEXL_CELL_INT: {
      const auto res = std::to_chars(cell.number, cell.number + sizeof cell.number,
                                     v.value.int_value);
      cell.kind = XlsCell::kNumber;
      cell.text = std::string_view(cell.number, res.ptr - cell.number);
      break;
    }
    case FREEXL_CELL_DOUBLE:
      cell.kind = XlsCell::kNumber;
      cell.text = std::string_view(cell.number, FormatXlsNumber(v.value.double_value, cell.number));
      break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      if (v.value.text_value) {
        cell.kind = XlsCell::kText;
        cell.text = v.value.text_value;
      }
      break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
      if (ParseDate(v.value.text_value, cell)) {
        cell.kind = XlsCell::kDate;
      } else if (v.value.text_value) {
        cell.kind = XlsCell::kText;
        cell.text = v.value.text_value;
      }
      break;
    case FREEXL_CELL_TIME:
      // A time of day has no date to show; its text is kept.
      if (v.value.text_value) {
        cell.kind = XlsCell::kText;
        cell.text = v.value.text_value;
      }
      break;
    default:
      break;
  }
}

}  // namespace

size_t FormatXlsNumber(double value, char* buf) {
  char* const end = buf + 32;
  if (value == 0) value = 0;  // no "-0"
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.2e18) {
    return std::to_chars(buf, end, static_cast<int64_t>(value)).ptr - buf;
  }
  auto res = std::to_chars(buf, end, value);
  return res.ec == std::errc() ? static_cast<size_t>(res.ptr - buf) : 0;
}

XlsStatus ReadFirstSheet(const std::u16string& path, XlsSheetVisitor& visitor) {
  const std::string unix_path = ToUnixPath(path);
  if (unix_path.empty()) return XlsStatus::kCannotOpen;
  FreeXlHandle book;
  if (freexl_open(unix_path.c_str(), book.out()) != FREEXL_OK) return XlsStatus::kCannotOpen;
  unsigned int info = 0;
  if (freexl_get_info(book.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
      info == FREEXL_BIFF_OBFUSCATED)
    return XlsStatus::kEncrypted;
  if (freexl_select_active_worksheet(book.get(), 0) != FREEXL_OK) return XlsStatus::kCannotOpen;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(book.get(), &rows, &columns) != FREEXL_OK)
    return XlsStatus::kCannotOpen;
  std::vector<XlsCell> cells(columns);
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(book.get(), r, c, &v) != FREEXL_OK) v.type = FREEXL_CELL_NULL;
      ReadCell(v, cells[c]);
    }
    if (!visitor.OnRow(r, rows, cells)) return XlsStatus::kCancelled;
  }
  return XlsStatus::kOk;
}

}  // namespace xls
