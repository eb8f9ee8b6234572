// Visits scanned rows in sheet order, checking what depends on the rows
// before (row numbers, order, the cell count), and reads with the DOM parser
// whatever the plain reader left.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/xlsx/SheetLimits.h"
#include "platform/xlsx/SheetScan.h"

namespace xlsx::internal {

class SheetWalker {
 public:
  SheetWalker(const SheetContext& context, XlsxSheetVisitor& visitor)
      : context_(context), visitor_(visitor) {}

  // The rows among the children of parent; done of total says how far
  // through the sheet they are.
  XlsxStatus WalkRows(const pugi::xml_node& parent, uint32_t done, uint32_t total) {
    for (pugi::xml_node rn = parent.first_child(); rn; rn = rn.next_sibling()) {
      if (rn.type() != pugi::node_element || !Is(rn, "row")) continue;
      uint32_t index;
      XlsxStatus status = BeginRow(rn.attribute("r").value(), index);
      if (status != XlsxStatus::kOk) return status;
      int64_t last_col = -1;
      for (pugi::xml_node cn = rn.first_child(); cn; cn = cn.next_sibling()) {
        if (cn.type() != pugi::node_element || !Is(cn, "c")) continue;
        RawCell raw;
        raw.ref = cn.attribute("r").value();
        raw.type = cn.attribute("t").value();
        raw.style = cn.attribute("s").value();
        if (raw.type == "inlineStr") {
          if (pugi::xml_node is = Child(cn, "is")) {
            raw.has_is = true;
            raw.is = ItemText(is);
          }
        } else if (pugi::xml_node v = Child(cn, "v")) {
          raw.has_v = true;
          raw.v = NodeText(v);
        }
        status = AddCell(raw, index, last_col);
        if (status != XlsxStatus::kOk) return status;
      }
      status = EndRow(index, done, total, cells_);
      if (status != XlsxStatus::kOk) return status;
    }
    return XlsxStatus::kOk;
  }

  // Visits the rows of a slice read by the plain reader, then has the DOM
  // parser read what it left.
  XlsxStatus Visit(ScannedSlice& slice, pugi::xml_document& doc) {
    XlsxStatus status = XlsxStatus::kOk;
    if (!slice.piece || !VisitPiece(slice, status)) {
      for (size_t i = 0; i < slice.row_count; ++i) {
        const ScannedRow& row = slice.rows[i];
        uint32_t index;
        status = CheckRow(row, last_row_, cell_count_, index);
        if (status != XlsxStatus::kOk) return status;
        status = EndRow(index, slice.done, slice.total, row.cells);
        if (status != XlsxStatus::kOk) return status;
      }
    }
    if (status != XlsxStatus::kOk || !slice.rest) return status;
    char* const rest = slice.data + (slice.rest - slice.data);
    if (!LoadFragment(doc, rest, slice.size - static_cast<size_t>(rest - slice.data))) return XlsxStatus::kDamaged;
    return WalkRows(doc, slice.done, slice.total);
  }

 private:
  XlsxStatus BeginRow(std::string_view r, uint32_t& index) {
    index = static_cast<uint32_t>(last_row_ + 1);
    if (!r.empty()) {
      uint64_t v;
      if (!ParseUnsigned(r, v) || v < 1 || v > kSheetMaxRows) return XlsxStatus::kDamaged;
      index = static_cast<uint32_t>(v - 1);
    }
    if (static_cast<int64_t>(index) <= last_row_ || index >= kSheetMaxRows) return XlsxStatus::kDamaged;
    last_row_ = index;
    cells_.clear();
    scratch_.Reset();
    return XlsxStatus::kOk;
  }

  // A scanned row checked against the rows before it (last_row and
  // cell_count move on past it); its sheet row into index.
  XlsxStatus CheckRow(const ScannedRow& row, int64_t& last_row, uint64_t& cell_count, uint32_t& index) const {
    index = row.index;
    if (index == kNoRow) {
      index = static_cast<uint32_t>(last_row + 1);
      if (row.status == XlsxStatus::kOk && row.ref_row != kNoRow && row.ref_row != index) return XlsxStatus::kDamaged;
    }
    if (static_cast<int64_t>(index) <= last_row || index >= kSheetMaxRows) return XlsxStatus::kDamaged;
    last_row = index;
    cell_count += row.c_count;
    if (cell_count > context_.max_cells) return XlsxStatus::kTooLarge;
    return row.status;
  }

  // The text a row hands the visitor: a date as its written form.
  static uint64_t TextBytes(const std::vector<XlsxCell>& cells) {
    uint64_t bytes = 0;
    for (const XlsxCell& cell : cells) bytes += (cell.is_date ? (cell.number_len ? 11 : 10) : 0) + cell.text().size();
    return bytes;
  }

  // Checks every row of the slice as the visit row by row does; when all
  // pass, the visitor takes the slice's piece in place of their OnRow calls
  // (status: what it answered). False, with nothing changed, when a row
  // fails: visited one by one, the rows then stop the walk where they would.
  bool VisitPiece(const ScannedSlice& slice, XlsxStatus& status) {
    int64_t last_row = last_row_;
    uint64_t cell_count = cell_count_;
    uint64_t text_bytes = text_bytes_;
    for (size_t i = 0; i < slice.row_count; ++i) {
      uint32_t index;
      if (CheckRow(slice.rows[i], last_row, cell_count, index) != XlsxStatus::kOk) return false;
      text_bytes += TextBytes(slice.rows[i].cells);
      if (text_bytes > context_.max_text_bytes) return false;
    }
    last_row_ = last_row;
    cell_count_ = cell_count;
    text_bytes_ = text_bytes;
    status = visitor_.OnPiece(*slice.piece) ? XlsxStatus::kOk : XlsxStatus::kCancelled;
    return true;
  }

  XlsxStatus EndRow(uint32_t index, uint32_t done, uint32_t total, const std::vector<XlsxCell>& cells) {
    text_bytes_ += TextBytes(cells);
    if (text_bytes_ > context_.max_text_bytes) return XlsxStatus::kTooLarge;
    XlsxRow row{index, done, total, &cells};
    if (!cells.empty() ? !visitor_.OnRow(row) : !visitor_.KeepGoing()) return XlsxStatus::kCancelled;
    return XlsxStatus::kOk;
  }

  XlsxStatus AddCell(const RawCell& raw, uint32_t row_index, int64_t& last_col) {
    if (++cell_count_ > context_.max_cells) return XlsxStatus::kTooLarge;
    uint32_t col = static_cast<uint32_t>(last_col + 1);
    if (!raw.ref.empty()) {
      uint32_t ref_row;
      if (!ParseCellReference(raw.ref, col, ref_row) || ref_row != row_index) return XlsxStatus::kDamaged;
    }
    if (static_cast<int64_t>(col) <= last_col || col >= kSheetMaxColumns) return XlsxStatus::kDamaged;
    last_col = col;
    XlsxCell cell;
    cell.column = col;
    bool has_value = false;
    const XlsxStatus status = ConvertCell(context_, raw, cell, has_value);
    if (status != XlsxStatus::kOk) return status;
    if (has_value) cells_.push_back(cell);
    return XlsxStatus::kOk;
  }

  std::string_view ItemText(const pugi::xml_node& is) {
    pugi::xml_node only = is.first_child();
    if (only && !only.next_sibling() && Is(only, "t") && !HasEscape(NodeText(only))) return NodeText(only);
    std::string& s = scratch_.Next();
    AppendStringItem(s, is);
    return s;
  }

  const SheetContext& context_;
  XlsxSheetVisitor& visitor_;
  std::vector<XlsxCell> cells_;
  ScratchTexts scratch_;
  uint64_t cell_count_ = 0;
  uint64_t text_bytes_ = 0;  // handed to the visitor so far
  int64_t last_row_ = -1;
};

}  // namespace xlsx::internal
