// The sheet part of a workbook we write: its XML made and deflated in
// slices of rows on all cores, a batch at a time, and handed on in order as
// the slices are done, so it never exists whole.
// The slices join into one deflate stream (see DeflateBlock). Every cell is
// a text value (an inline string, or a shared string in columns that repeat
// their texts), the header row comes first, and rows whose cells are all
// empty leave no gap. A cell names its place only when it does not follow
// the one before it in the row.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/SheetTable.h"
#include "platform/xlsx/XlsxSharedStrings.h"

namespace xlsx {

class SheetPart {
 public:
  SheetPart(const SheetTable& table, std::atomic<uint32_t>* progress, const std::atomic<bool>& cancel);

  // Checks the sheet's limits, works out the used range and chooses the
  // shared strings; false when the table does not fit a sheet.
  bool Measure();
  // Makes and deflates the slices on all cores, giving take each one in
  // order; false on a cancel, when the deflater fails or take does.
  bool Deflate(const std::function<bool(std::string_view)>& take);

  bool cancelled() const { return cancelled_; }
  const XlsxSharedStrings& shared() const { return shared_; }
  // What the deflated slices make together, once Deflate is done.
  uint64_t size() const { return size_; }
  uint32_t crc() const { return crc_; }

 private:
  struct Cells;
  struct SliceFacts;

  void ReadRows(size_t first, size_t count, Cells& cells) const;
  SliceFacts MeasureSlice(size_t k) const;
  bool DeflateSlice(size_t k, std::string& out, uint32_t& crc, uint64_t& size);
  void AppendHead(std::string& out) const;
  void AppendHeader(std::string& out) const;
  void AppendRow(std::string& out, const Cells& cells, size_t i, size_t row, uint64_t sheet_row) const;
  void AddProgress(size_t rows);

  const SheetTable& table_;
  std::atomic<uint32_t>* progress_;
  const std::atomic<bool>& cancel_;
  const size_t total_;
  std::string dimension_;
  std::vector<std::string> names_;  // column letters
  XlsxSharedStrings shared_;
  std::vector<uint64_t> slice_rows_;  // the sheet row before each slice's first
  std::atomic<size_t> rows_done_{0};
  uint64_t size_ = 0;
  uint32_t crc_ = 0;
  bool cancelled_ = false;
};

}  // namespace xlsx
