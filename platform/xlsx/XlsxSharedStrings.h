// The shared-string table of a workbook we write, where it pays: a column
// whose distinct texts are at most half its cells has its texts stored once
// in the table, and its cells name an index in place of the text. Other
// columns keep their texts in the cells (as does a column whose first few
// thousand texts are nearly all distinct, which is not looked at further).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/xlsx/SheetTable.h"

namespace xlsx {

class XlsxSharedStrings {
 public:
  static constexpr uint32_t kInline = UINT32_MAX;

  // Looks at every column of the table (side by side on all cores). The
  // table must outlive this object: the texts are views into it.
  void Choose(const SheetTable& table);

  bool empty() const { return strings_.empty(); }
  // The shared index of a cell, or kInline when its text stays in the cell.
  uint32_t IndexOf(size_t column, size_t row) const {
    return column < index_.size() && !index_[column].empty() ? index_[column][row] : kInline;
  }
  bool Shared(size_t column) const { return column < index_.size() && !index_[column].empty(); }
  // The texts in index order, and how many cells refer to them.
  const std::vector<std::string_view>& strings() const { return strings_; }
  uint64_t references() const { return references_; }

 private:
  std::vector<std::vector<uint32_t>> index_;  // per column; empty: not shared
  std::vector<std::string_view> strings_;
  uint64_t references_ = 0;
};

}  // namespace xlsx
