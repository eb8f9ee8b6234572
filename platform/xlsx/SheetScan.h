// The plain reader's pass over a slice of rows: cells checked and converted
// without building a tree, so slices can be read side by side.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/xlsx/XlsxParts.h"
#include "platform/xlsx/XlsxXml.h"

namespace xlsx::internal {

// What one <c> element says, before it is checked and converted.
struct RawCell {
  std::string_view ref, type, style;
  bool has_is = false;  // an inline string (only looked for when type is "inlineStr")
  std::string_view is;
  bool has_v = false;
  std::string_view v;
};

// The value of a cell by its type; has_value false for a cell without one.
XlsxStatus ConvertCell(const SheetContext& context, const RawCell& raw, XlsxCell& cell, bool& has_value);

constexpr uint32_t kNoRow = UINT32_MAX;

// A row as the plain reader found it; what depends on the rows before it
// (its number when it has no r, its order, the running cell count) is
// checked when it is visited.
struct ScannedRow {
  uint32_t index = kNoRow;    // from r; kNoRow without one
  uint32_t ref_row = kNoRow;  // the row its cells' references name; kNoRow when none does
  uint32_t c_count = 0;  // <c> elements read, a bad one included
  XlsxStatus status = XlsxStatus::kOk;  // kDamaged: the row (or its c_count-th cell) is bad
  std::vector<XlsxCell> cells;  // those with values, handed to the visitor as they are
};

// One slice of rows read by the plain reader, to be visited in order. The
// cells point into the slice's text, its scratch texts and the shared
// strings.
struct ScannedSlice {
  char* data = nullptr;
  size_t size = 0;
  uint32_t done = 0, total = 0;
  // rows[0, row_count); the rows after keep their room for the next slice.
  std::vector<ScannedRow> rows;
  size_t row_count = 0;
  ScratchTexts scratch;
  // Where the plain reader gave up (the rows from there on are the DOM
  // parser's); null when it read the whole slice.
  const char* rest = nullptr;
  // The visitor's piece of the rows with values, when it makes one; rows
  // is the room they are handed over in.
  std::unique_ptr<XlsxRowPiece> piece;
  std::vector<XlsxRow> piece_rows;
};

// The visitor's piece of a scanned slice into slice.piece (null when a row
// is bad, none holds a value or the visitor makes none).
void MakeSlicePiece(const XlsxSheetVisitor& visitor, ScannedSlice& slice);

// Reads the rows of a slice with the plain reader. Needs nothing but the
// slice and the parsed parts, so slices can be read side by side. Stops
// after the first bad row.
void ScanSlice(const SheetContext& context, ScannedSlice& slice);

}  // namespace xlsx::internal
