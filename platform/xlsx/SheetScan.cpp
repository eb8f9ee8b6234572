/*
 * Turns the raw XML of a slice of rows into typed cell values without building a tree. ScanSlice
 * goes row by row, has ScanCellChildren collect a cell's raw texts and ConvertCell make the value
 * its type calls for. A row it cannot read as XML is undone and left, with all after it, to the
 * DOM parser through slice.rest; a row that reads but breaks a sheet rule is kept as kDamaged and
 * ends the scan. MakeSlicePiece runs on the result. SheetWalker calls the same ConvertCell and
 * ParseCellReference for DOM rows, so both routes judge a cell alike.
 */
#include "platform/xlsx/SheetScan.h"

#include <charconv>

#include "foundation/text/Ascii.h"
#include "platform/xlsx/SheetLimits.h"

namespace xlsx {

// Gives zero-based places: "AB12" makes A = 1, then 1 * 26 + 2 = 28, so column 27 and row 11. At
// most four letters are taken, which keeps col far from overflow. The outputs are written only on
// success.
bool ParseCellReference(std::string_view ref, uint32_t& column, uint32_t& row) {
  size_t i = 0;
  uint32_t col = 0;
  while (i < ref.size() && i < 4) {
    char c = ref[i];
    c = AsciiUpper(c);
    if (c < 'A' || c > 'Z') break;
    col = col * 26 + static_cast<uint32_t>(c - 'A' + 1);
    ++i;
  }
  if (i == 0 || col > kSheetMaxColumns) return false;
  uint64_t r;
  // Refuses a reference without a row as well as a leading zero, as in "A01".
  if (i >= ref.size() || ref[i] < '1' || ref[i] > '9') return false;
  auto res = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
  // The number must run to the end of the text, so "A1:B2" fails; one too big for 64 bits fails
  // through ec.
  if (res.ec != std::errc() || res.ptr != ref.data() + ref.size() || r < 1 || r > kSheetMaxRows)
    return false;
  column = col - 1;
  row = static_cast<uint32_t>(r - 1);
  return true;
}

namespace internal {
namespace {

// The ISO 8601 text of a "d" cell: its date part.
bool ReadIsoDate(std::string_view text, CivilDate& out) {
  // Text after the tenth character, such as a time, is ignored.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  int y = 0, m = 0, d = 0;
  // Each field must be used up whole: in "2024-1x-05" the month stops at the x, so the text is no
  // date.
  if (std::from_chars(text.data(), text.data() + 4, y).ptr != text.data() + 4 ||
      std::from_chars(text.data() + 5, text.data() + 7, m).ptr != text.data() + 7 ||
      std::from_chars(text.data() + 8, text.data() + 10, d).ptr != text.data() + 10)
    return false;
  out = CivilDate{y, m, d};
  return true;
}

// The first <is> (inline strings) or <v> (the rest) of a cell, up to its
// close tag.
bool ScanCellChildren(PlainXmlScan& scan, const PlainXmlScan::Tag& cell, ScratchTexts& scratch, RawCell& raw) {
  const bool inline_string = raw.type == "inlineStr";
  std::string_view text;
  PlainXmlScan::Tag tag;
  for (;;) {
    if (!scan.Next(text, tag)) return false;
    // The calls below are relied on to take a child together with its close tag, so a close tag
    // met here has to be the cell's own.
    if (tag.kind == PlainXmlScan::Kind::kClose) return tag.name == cell.name;
    // Only the first <is> counts; a second one falls through to SkipElement.
    if (inline_string && !raw.has_is && tag.local == "is") {
      raw.has_is = true;
      if (!ScanStringItem(scan, tag, scratch, raw.is)) return false;
    } else if (!inline_string && !raw.has_v && tag.local == "v") {
      raw.has_v = true;
      if (!scan.ReadText(tag, raw.v)) return false;
      // Text without an entity stays a view into the slice; only decoded text needs a scratch
      // string, which must then live until the row is visited.
      if (raw.v.find('&') != std::string_view::npos) {
        std::string& decoded = scratch.Next();
        if (!AppendXmlText(decoded, raw.v)) return false;
        raw.v = decoded;
      }
    } else if (!scan.SkipElement(tag)) {
      return false;
    }
  }
}

}  // namespace

// The caller sets has_value to false beforehand; a cell without a value returns kOk and leaves it
// so.
XlsxStatus ConvertCell(const SheetContext& context, const RawCell& raw, XlsxCell& cell, bool& has_value) {
  const std::string_view type = raw.type;
  if (type == "inlineStr") {
    if (!raw.has_is) return XlsxStatus::kOk;
    has_value = true;
    cell.view = raw.is;
    return XlsxStatus::kOk;
  }
  if (!raw.has_v) return XlsxStatus::kOk;
  const std::string_view text = raw.v;
  if (type == "s") {
    uint64_t i;
    // With 3 shared strings, indexes 0 to 2 pass and 3 is damage.
    if (!ParseUnsigned(text, i) || !context.strings || i >= context.strings->size()) return XlsxStatus::kDamaged;
    has_value = true;
    cell.view = context.strings->at(static_cast<size_t>(i));
  } else if (type == "str" || type == "e") {
    has_value = true;
    cell.view = text;
  } else if (type == "b") {
    has_value = true;
    uint64_t b = 0;
    cell.view = ParseUnsigned(text, b) && b != 0 ? std::string_view("TRUE") : std::string_view("FALSE");
  } else if (type == "d") {
    has_value = true;
    // A date that cannot be read is kept as plain text and does not damage the sheet.
    if (!ReadIsoDate(text, cell.date)) {
      cell.view = text;
    } else {
      cell.is_date = true;
    }
  } else if (type.empty() || type == "n") {
    if (text.empty()) return XlsxStatus::kOk;
    double value;
    if (!ParseDouble(text, value)) return XlsxStatus::kDamaged;
    has_value = true;
    uint64_t xf = 0;
    // An unreadable style falls back to format 0, since the number itself is still good.
    if (!raw.style.empty() && !ParseUnsigned(raw.style, xf)) xf = 0;
    const NumberFormat format =
        context.styles && xf <= UINT32_MAX ? context.styles->Format(static_cast<uint32_t>(xf)) : NumberFormat();
    size_t time_len = 0;
    if (format.ShowsDateOrTime() &&
        SerialToDateTime(value, format, context.date1904, cell.is_date, cell.date, cell.number, time_len)) {
      cell.number_len = static_cast<uint8_t>(time_len);
    } else {
      // SerialToDateTime was handed this flag, so it is cleared again before the value is written
      // as a plain number.
      cell.is_date = false;
      cell.number_len = static_cast<uint8_t>(FormatGeneralNumber(value, cell.number));
    }
  } else {
    return XlsxStatus::kDamaged;
  }
  return XlsxStatus::kOk;
}

void ScanSlice(const SheetContext& context, ScannedSlice& slice) {
  slice.row_count = 0;
  slice.scratch.Reset();
  slice.rest = nullptr;
  const char* const end = slice.data + slice.size;
  if (!PlainReadable(slice.data, slice.size)) {
    slice.rest = slice.data;
    return;
  }
  PlainXmlScan scan(slice.data, end);
  std::string_view text;
  PlainXmlScan::Tag tag, cell;
  for (;;) {
    // Taken before the tag is read, so that the DOM parser, starting here, sees the row's open tag
    // too.
    const char* row_start = scan.pos();
    if (!scan.Next(text, tag)) {
      // At the plain end of the text rest stays null: nothing is left over.
      if (!scan.ended()) slice.rest = row_start;
      return;
    }
    if (tag.kind == PlainXmlScan::Kind::kClose) {
      slice.rest = row_start;
      return;
    }
    if (tag.local != "row") {
      if (!scan.SkipElement(tag)) {
        slice.rest = row_start;
        return;
      }
      continue;
    }
    const size_t scratch_before = slice.scratch.used();
    // Rows from earlier slices are reused along with the room in their cell vectors; the list
    // grows only past its longest use so far.
    if (slice.row_count == slice.rows.size()) slice.rows.emplace_back();
    ScannedRow& row = slice.rows[slice.row_count++];
    row.index = row.ref_row = kNoRow;
    row.c_count = 0;
    row.status = XlsxStatus::kOk;
    row.cells.clear();
    // Takes back the row and its scratch texts, as the DOM parser reads the same row again and it
    // would otherwise be visited twice.
    auto give_up = [&] {
      --slice.row_count;
      slice.scratch.Rewind(scratch_before);
      slice.rest = row_start;
    };
    // On a bad row rest stays null: the walk stops at that row, so what follows needs no reader.
    auto finish = [&](XlsxStatus status) { row.status = status; };
    if (!tag.r.empty()) {
      uint64_t v;
      if (!ParseUnsigned(tag.r, v) || v < 1 || v > kSheetMaxRows) return finish(XlsxStatus::kDamaged);
      row.index = static_cast<uint32_t>(v - 1);
    }
    int64_t last_col = -1;
    bool closed = tag.kind == PlainXmlScan::Kind::kEmpty;
    while (!closed) {
      if (!scan.Next(text, cell)) return give_up();
      if (cell.kind == PlainXmlScan::Kind::kClose) {
        if (cell.name != tag.name) return give_up();
        closed = true;
        continue;
      }
      if (cell.local != "c") {
        if (!scan.SkipElement(cell)) return give_up();
        continue;
      }
      // Copied by halves: loaded whole, a view the scanner has just stored
      // in two halves stalls the load on every cell.
      RawCell raw{std::string_view(cell.r.data(), cell.r.size()), std::string_view(cell.t.data(), cell.t.size()),
                  std::string_view(cell.s.data(), cell.s.size())};
      if (cell.kind == PlainXmlScan::Kind::kOpen && !ScanCellChildren(scan, cell, slice.scratch, raw))
        return give_up();
      // Counted before the checks, as SheetWalker::AddCell does, so the cell limit trips at the
      // same cell on both routes.
      ++row.c_count;
      // Without a reference a cell follows the last one: after "C1" (last_col 2) it lands in
      // column 3, and the first in a row in column 0.
      uint32_t col = static_cast<uint32_t>(last_col + 1);
      if (!raw.ref.empty()) {
        uint32_t ref_row;
        if (!ParseCellReference(raw.ref, col, ref_row)) return finish(XlsxStatus::kDamaged);
        // In a row without r the first reference sets the row: after "B5" a "C6" is damage.
        // Whether that row fits the sheet's order is checked at the visit.
        const uint32_t expected = row.index != kNoRow ? row.index : row.ref_row;
        if (expected != kNoRow && ref_row != expected) return finish(XlsxStatus::kDamaged);
        row.ref_row = ref_row;
      }
      // Columns must rise strictly, which rules out duplicates; the upper bound catches a cell
      // without a reference after the last column.
      if (static_cast<int64_t>(col) <= last_col || col >= kSheetMaxColumns) return finish(XlsxStatus::kDamaged);
      last_col = col;
      XlsxCell value;
      value.column = col;
      bool has_value = false;
      const XlsxStatus status = ConvertCell(context, raw, value, has_value);
      if (status != XlsxStatus::kOk) return finish(status);
      if (has_value) row.cells.push_back(value);
    }
    finish(XlsxStatus::kOk);
  }
}

void MakeSlicePiece(const XlsxSheetVisitor& visitor, ScannedSlice& slice) {
  slice.piece.reset();
  slice.piece_rows.clear();
  for (size_t i = 0; i < slice.row_count; ++i) {
    const ScannedRow& row = slice.rows[i];
    // Without a piece the walker visits row by row and so stops at the bad row, after handing on
    // the good ones before it.
    if (row.status != XlsxStatus::kOk) {
      slice.piece_rows.clear();
      return;
    }
    // Holds a pointer to the row's cells, so slice.rows must not grow while these entries are in
    // use.
    if (!row.cells.empty()) slice.piece_rows.push_back(XlsxRow{row.index, slice.done, slice.total, &row.cells});
  }
  if (!slice.piece_rows.empty()) slice.piece = visitor.MakePiece(slice.piece_rows.data(), slice.piece_rows.size());
}

}  // namespace internal
}  // namespace xlsx
