/*
 * Decodes a BIFF record stream in two stages: the workbook globals first, then the first
 * worksheet, whose records rely on the version, strings, formats and code page found there. Cells
 * are collected with their texts held as spans into one shared store, then sorted by position and
 * handed to the visitor row by row. Because the sheet is read to its end before the first row goes
 * out, a damaged sheet yields a status and no rows. Numbers become dates, times or plain text in
 * that last step, through the format that the cell's XF index selects.
 */
#include "platform/xls/BiffWorkbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/xls/BiffRecords.h"
#include "platform/xlsx/XlsxNumber.h"

namespace xls::internal {
namespace {

// A DIMENSIONS record beyond either bound counts as damage, and so does a cell in column 256 or
// higher. A cell's row needs no check, as its 16 bits end at 65535.
constexpr uint32_t kMaxRows = 65536;
constexpr uint32_t kMaxColumns = 256;

// Low byte first: the bytes 34 12 give 0x1234. The casts to uint8_t keep a signed char from
// spreading its sign over the high byte. Callers check the size beforehand.
uint16_t U16At(std::string_view data, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) | (static_cast<uint8_t>(data[at + 1]) << 8));
}
uint32_t U32At(std::string_view data, size_t at) { return U16At(data, at) | (uint32_t{U16At(data, at + 2)} << 16); }
double DoubleAt(std::string_view data, size_t at) {
  double value;
  // The field may sit at any offset in a record, so its bytes are copied instead of being read
  // through a double pointer.
  std::memcpy(&value, data.data() + at, sizeof value);
  return value;
}

// An RK number: 30 bits of a double's top or of an integer, maybe
// hundredths.
double RkValue(uint32_t rk) {
  double value;
  if (rk & 2) {
    // The signed shift keeps negative integers negative. For example, 0x1EF has both low bits set:
    // shifted by 2 it is 123, and the hundredths bit makes that 1.23.
    value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    // The upper 30 bits become the top of the double and the rest stay zero: 0x3FF00000 gives
    // 0x3FF0000000000000, which is 1.0.
    const uint64_t bits = uint64_t{rk & 0xFFFFFFFCu} << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return rk & 1 ? value / 100 : value;
}

// A text kept in the workbook's text store.
struct TextSpan {
  // An offset rather than a pointer, because the store may move in memory as it grows.
  uint32_t offset = 0;
  uint32_t size = 0;
};

struct Globals {
  bool biff8 = true;
  bool date1904 = false;
  uint16_t code_page = 1252;
  std::vector<uint16_t> xf_formats;  // the format id of each XF record
  xlsx::FormatCodes formats;         // FORMAT records
  std::vector<TextSpan> strings;     // the shared strings
  int64_t sheet_offset = -1;         // the first worksheet's BOF
};

struct SheetCell {
  enum Kind : uint8_t { kNumber, kText, kBool };
  uint32_t key = 0;  // row << 16 | column: the order cells are visited in
  uint16_t xf = 0;
  Kind kind = kNumber;
  double number = 0;  // kNumber; kBool: 0 or 1
  TextSpan text;      // kText
};

// Serves a single Read: the members fill up as records arrive and are not reset. The stream is
// held as a view, so its bytes must outlive the reader.
class WorkbookReader {
 public:
  explicit WorkbookReader(std::string_view stream) : stream_(stream) {}

  XlsStatus Read(XlsSheetVisitor& visitor) {
    const XlsStatus globals = ReadGlobals();
    if (globals != XlsStatus::kOk) return globals;
    // This waits until the globals are complete, since an XF may name a format whose FORMAT record
    // comes after it.
    ResolveFormats();
    // The offset is still -1 when the globals listed no worksheet.
    if (globals_.sheet_offset < 0 || static_cast<uint64_t>(globals_.sheet_offset) >= stream_.size())
      return XlsStatus::kDamaged;
    if (!ReadSheet(static_cast<size_t>(globals_.sheet_offset))) return XlsStatus::kDamaged;
    return Visit(visitor);
  }

 private:
  TextSpan Keep(const std::string& text) {
    // Spans hold 32-bit offsets, so the store may not pass UINT32_MAX bytes. Beyond that the read
    // ends with an exception, not a status.
    if (texts_.size() + text.size() > UINT32_MAX) throw std::bad_alloc();
    const TextSpan span{static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size())};
    texts_ += text;
    return span;
  }

  // A string of a cell, FORMAT or STRING record as UTF-8.
  bool ReadString(RecordBytes& bytes, unsigned count_bytes, std::string& out) {
    out.clear();
    // BIFF5 texts are bytes in the workbook's code page and go through code_page_, which
    // ReadGlobals sets up before the first string is read.
    if (globals_.biff8) return bytes.Biff8String(count_bytes, out);
    std::string raw;
    if (!bytes.Biff5String(count_bytes, raw)) return false;
    code_page_->Append(raw, out);
    return true;
  }

  XlsStatus ReadGlobals() {
    RecordReader records(stream_, 0);
    Record r;
    if (!records.Next(r)) return XlsStatus::kDamaged;
    // These are the BOF ids of BIFF2, BIFF3 and BIFF4, picked out so that such a stream is
    // reported as unsupported and not as damaged.
    if (r.id == 0x0009 || r.id == 0x0209 || r.id == 0x0409) return XlsStatus::kUnsupported;
    if (r.id != record::kBof || r.data.size() < 4) return XlsStatus::kDamaged;
    const uint16_t version = U16At(r.data, 0);
    if (version < 0x0500) return XlsStatus::kUnsupported;
    globals_.biff8 = version >= 0x0600;
    // Starts with the default code page, so that a FORMAT text met before a CODEPAGE record can
    // still be decoded.
    code_page_ = std::make_unique<CodePageText>(globals_.code_page);
    std::string text;
    for (;;) {
      if (!records.Next(r)) return XlsStatus::kDamaged;  // the globals end with an EOF
      switch (r.id) {
        case record::kEof: return XlsStatus::kOk;
        case record::kFilePass: return XlsStatus::kEncrypted;
        case record::kCodePage:
          if (r.data.size() < 2) return XlsStatus::kDamaged;
          globals_.code_page = U16At(r.data, 0);
          code_page_ = std::make_unique<CodePageText>(globals_.code_page);
          break;
        case record::kDateMode:
          if (r.data.size() < 2) return XlsStatus::kDamaged;
          globals_.date1904 = U16At(r.data, 0) != 0;
          break;
        case record::kXf:
          if (r.data.size() < 4) return XlsStatus::kDamaged;
          // The position in this list is the XF index that cells carry, so each XF record must add
          // one entry, in order.
          globals_.xf_formats.push_back(U16At(r.data, 2));
          break;
        case record::kFormat: {
          RecordBytes bytes(r.data);
          uint16_t id;
          // The text length takes two bytes in BIFF8 and one in BIFF5.
          if (!bytes.U16(id) || !ReadString(bytes, globals_.biff8 ? 2 : 1, text)) return XlsStatus::kDamaged;
          globals_.formats.emplace_back(id, xlsx::ParseFormatCode(text));
          break;
        }
        case record::kSst: {
          std::vector<std::string_view> parts{r.data};
          // A long table runs on into CONTINUE records. The pieces stay separate because a BIFF8
          // string cut by a record boundary repeats its flags byte at the start of the next piece.
          records.TakeContinues(parts);
          if (!ReadSharedStrings(RecordBytes(std::move(parts)))) return XlsStatus::kDamaged;
          break;
        }
        case record::kBoundSheet:
          if (r.data.size() < 6) return XlsStatus::kDamaged;
          // The first worksheet (type 0): chart and macro sheets hold no cells.
          if (globals_.sheet_offset < 0 && static_cast<uint8_t>(r.data[5]) == 0)
            globals_.sheet_offset = U32At(r.data, 0);
          break;
        default: break;
      }
    }
  }

  bool ReadSharedStrings(RecordBytes bytes) {
    uint32_t total, unique;
    if (!bytes.U32(total) || !bytes.U32(unique)) return false;
    std::string text;
    // Cells refer to a string by its index, so the order is kept and empty strings take a place
    // too. If the count promises more than can be read, the first failing string ends the loop.
    for (uint32_t i = 0; i < unique; ++i) {
      text.clear();
      if (!bytes.Biff8String(2, text)) return false;
      globals_.strings.push_back(Keep(text));
    }
    return true;
  }

  // What each XF shows a number as.
  void ResolveFormats() {
    for (const uint16_t id : globals_.xf_formats) xf_shows_.push_back(xlsx::ResolveNumberFormat(id, globals_.formats));
  }

  // An XF index beyond the list gets the default format instead of failing the sheet.
  xlsx::NumberFormat FormatOf(uint16_t xf) const { return xf < xf_shows_.size() ? xf_shows_[xf] : xlsx::NumberFormat(); }

  bool AddCell(uint16_t row, uint16_t column, uint16_t xf, SheetCell::Kind kind, double number, TextSpan text = {}) {
    if (column >= kMaxColumns) return false;
    SheetCell cell;
    // Row 2, column 3 gives 0x00020003, so comparing keys orders cells by row and then by column.
    cell.key = uint32_t{row} << 16 | column;
    cell.xf = xf;
    cell.kind = kind;
    cell.number = number;
    cell.text = text;
    cells_.push_back(cell);
    return true;
  }

  // The cells of the worksheet whose BOF is at offset; false when it is
  // damaged.
  bool ReadSheet(size_t offset) {
    RecordReader records(stream_, offset);
    Record r;
    if (!records.Next(r) || r.id != record::kBof) return false;
    int depth = 1;  // charts embedded in the sheet are substreams of their own
    size_t pending_string = SIZE_MAX;  // the formula cell whose text a STRING record brings
    std::string text;
    while (depth > 0) {
      if (!records.Next(r)) return false;  // the sheet ends with an EOF
      const std::string_view d = r.data;
      if (r.id == record::kBof) {
        ++depth;
        continue;
      }
      if (r.id == record::kEof) {
        --depth;
        continue;
      }
      // Records of an embedded chart are passed over, so that its numbers do not land among the
      // sheet's cells.
      if (depth > 1) continue;
      switch (r.id) {
        case record::kDimensions: {
          const size_t need = globals_.biff8 ? 12 : 8;
          if (d.size() < need) return false;
          // BIFF8 stores the row bounds in 32 bits and BIFF5 in 16, which moves the column bound
          // from offset 6 to 10. Both bounds are one past the last used position.
          const uint32_t rows = globals_.biff8 ? U32At(d, 4) : U16At(d, 2);
          const uint16_t columns = U16At(d, globals_.biff8 ? 10 : 6);
          if (rows > kMaxRows || columns > kMaxColumns) return false;
          rows_ = std::max(rows_, rows);
          columns_ = std::max<uint32_t>(columns_, columns);
          break;
        }
        case record::kNumber:
          if (d.size() < 14 || !AddCell(U16At(d, 0), U16At(d, 2), U16At(d, 4), SheetCell::kNumber, DoubleAt(d, 6)))
            return false;
          break;
        case record::kRk:
          if (d.size() < 10 ||
              !AddCell(U16At(d, 0), U16At(d, 2), U16At(d, 4), SheetCell::kNumber, RkValue(U32At(d, 6))))
            return false;
          break;
        case record::kMulRk: {
          // Row, first column and last column take six bytes, and each cell adds six more: an XF
          // index and an RK number.
          if (d.size() < 6 || (d.size() - 6) % 6 != 0) return false;
          const uint16_t row = U16At(d, 0), first = U16At(d, 2);
          const size_t count = (d.size() - 6) / 6;
          // The stored last column must agree with the size: 18 bytes hold two cells, so a first
          // column of 3 needs a last column of 4. This also keeps first + i within 16 bits below.
          if (U16At(d, d.size() - 2) != first + count - 1) return false;
          for (size_t i = 0; i < count; ++i) {
            if (!AddCell(row, static_cast<uint16_t>(first + i), U16At(d, 4 + 6 * i), SheetCell::kNumber,
                         RkValue(U32At(d, 6 + 6 * i))))
              return false;
          }
          break;
        }
        case record::kLabelSst: {
          if (d.size() < 10) return false;
          const uint32_t index = U32At(d, 6);
          if (index >= globals_.strings.size()) return false;
          if (!AddCell(U16At(d, 0), U16At(d, 2), U16At(d, 4), SheetCell::kText, 0, globals_.strings[index]))
            return false;
          break;
        }
        case record::kLabel:
        case record::kRString: {
          RecordBytes bytes(d);
          uint16_t row, column, xf;
          if (!bytes.U16(row) || !bytes.U16(column) || !bytes.U16(xf) || !ReadString(bytes, 2, text) ||
              !AddCell(row, column, xf, SheetCell::kText, 0, Keep(text)))
            return false;
          break;
        }
        case record::kBoolErr:
          if (d.size() < 8) return false;
          // An error value (#N/A, #DIV/0!) shows no text.
          if (d[7] == 0 &&
              !AddCell(U16At(d, 0), U16At(d, 2), U16At(d, 4), SheetCell::kBool, d[6] != 0 ? 1 : 0))
            return false;
          break;
        case record::kFormula: {
          if (d.size() < 20) return false;
          const uint16_t row = U16At(d, 0), column = U16At(d, 2), xf = U16At(d, 4);
          // A new formula ends the wait of an earlier one, so that a later STRING record cannot
          // fill the wrong cell.
          pending_string = SIZE_MAX;
          // A double whose top two bytes are both FF is a NaN, so this mark cannot be mistaken for
          // a finite result.
          if (static_cast<uint8_t>(d[12]) != 0xFF || static_cast<uint8_t>(d[13]) != 0xFF) {
            if (!AddCell(row, column, xf, SheetCell::kNumber, DoubleAt(d, 6))) return false;
            break;
          }
          // Not a number: the cached result's type is in the first byte;
          // an error or an empty text shows nothing.
          switch (d[6]) {
            case 0:  // text, in the STRING record that follows
              // The cell goes in with an empty text and shows as empty if no STRING record fills
              // it. It is remembered by index, which stays valid when cells_ reallocates.
              if (!AddCell(row, column, xf, SheetCell::kText, 0)) return false;
              pending_string = cells_.size() - 1;
              break;
            case 1:
              if (!AddCell(row, column, xf, SheetCell::kBool, d[8] != 0 ? 1 : 0)) return false;
              break;
            default: break;
          }
          continue;  // keep pending_string for the STRING record
        }
        case record::kString: {
          std::vector<std::string_view> parts{d};
          records.TakeContinues(parts);
          RecordBytes bytes(std::move(parts));
          if (!ReadString(bytes, 2, text)) return false;
          // A STRING record that no formula waits for is still parsed, then dropped.
          if (pending_string != SIZE_MAX) cells_[pending_string].text = Keep(text);
          pending_string = SIZE_MAX;
          continue;
        }
        default:
          break;
      }
      // Records of a shared or array formula may stand between a formula and
      // its STRING record; any cell record ends the wait.
      if (r.id == record::kNumber || r.id == record::kRk || r.id == record::kMulRk || r.id == record::kLabelSst ||
          r.id == record::kLabel || r.id == record::kRString || r.id == record::kBoolErr)
        pending_string = SIZE_MAX;
    }
    return true;
  }

  // One sheet cell as the visitor gets it.
  void Show(const SheetCell& cell, XlsCell& out) const {
    out.text = {};
    switch (cell.kind) {
      case SheetCell::kText:
        out.kind = cell.text.size ? XlsCell::kText : XlsCell::kEmpty;
        out.text = std::string_view(texts_).substr(cell.text.offset, cell.text.size);
        return;
      case SheetCell::kBool:
        out.kind = XlsCell::kText;
        out.text = cell.number != 0 ? "TRUE" : "FALSE";
        return;
      case SheetCell::kNumber: break;
    }
    const xlsx::NumberFormat format = FormatOf(cell.xf);
    bool has_date = false;
    xlsx::CivilDate date;
    size_t time_len = 0;
    // A serial that cannot be turned into a date or time falls through and is shown as a plain
    // number.
    if (format.ShowsDateOrTime() &&
        xlsx::SerialToDateTime(cell.number, format, globals_.date1904, has_date, date, out.number, time_len)) {
      out.kind = has_date ? XlsCell::kDate : XlsCell::kTime;
      out.year = date.year;
      out.month = date.month;
      out.day = date.day;
      // The view points into the cell's own buffer, so the XlsCell must stay in place while its
      // text is in use.
      out.text = std::string_view(out.number, time_len);
      return;
    }
    out.kind = XlsCell::kNumber;
    out.text = std::string_view(out.number, FormatXlsNumber(cell.number, out.number));
  }

  XlsStatus Visit(XlsSheetVisitor& visitor) {
    // Cells come in row order as spreadsheet programs write them; sorting
    // keeps any other order right, and the last of two cells in one place wins.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const SheetCell& a, const SheetCell& b) { return a.key < b.key; });
    if (!cells_.empty()) {
      // After the sort the last key has the highest row, but the highest column can be in any row,
      // so the loop looks at all the cells.
      rows_ = std::max(rows_, (cells_.back().key >> 16) + 1);
      for (const SheetCell& c : cells_) columns_ = std::max(columns_, (c.key & 0xFFFF) + 1);
    }
    std::vector<XlsCell> row(columns_);
    size_t next = 0;
    for (uint32_t r = 0; r < rows_; ++r) {
      // One buffer serves all rows, so it is cleared first; otherwise a column without a cell
      // would repeat the row above.
      for (XlsCell& c : row) {
        c.kind = XlsCell::kEmpty;
        c.text = {};
      }
      // The index runs once through the sorted cells and rests at the first cell of a later row.
      // Rows without cells still reach the visitor, all empty.
      for (; next < cells_.size() && (cells_[next].key >> 16) == r; ++next)
        Show(cells_[next], row[cells_[next].key & 0xFFFF]);
      if (!visitor.OnRow(r, rows_, row)) return XlsStatus::kCancelled;
    }
    return XlsStatus::kOk;
  }

  std::string_view stream_;
  Globals globals_;
  std::unique_ptr<CodePageText> code_page_;
  std::vector<xlsx::NumberFormat> xf_shows_;
  // Show hands out views into this store, so it must not grow once Visit has begun.
  std::string texts_;
  std::vector<SheetCell> cells_;
  uint32_t rows_ = 0;
  uint32_t columns_ = 0;
};

}  // namespace
}  // namespace xls::internal

namespace xls {

size_t FormatXlsNumber(double value, char* buf) {
  char* const end = buf + 32;
  if (value == 0) value = 0;  // no "-0"
  // The limit lies just under 2^63, about 9.22e18, so the cast cannot overflow. Going through an
  // integer writes 1e15 as 1000000000000000, where the shortest form would be 1e+15.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.2e18) {
    return std::to_chars(buf, end, static_cast<int64_t>(value)).ptr - buf;
  }
  // The shortest form of a double takes at most 24 characters, so it fits the 32 bytes. Infinities
  // and NaN come this way too.
  auto res = std::to_chars(buf, end, value);
  return res.ec == std::errc() ? static_cast<size_t>(res.ptr - buf) : 0;
}

}  // namespace xls

namespace xls::internal {

XlsStatus ReadWorkbookStream(std::string_view stream, XlsSheetVisitor& visitor) {
  WorkbookReader reader(stream);
  return reader.Read(visitor);
}

}  // namespace xls::internal
