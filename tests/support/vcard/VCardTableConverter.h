// From vCard text to a ColumnTable through the strict reader, which no
// product path takes: only the tests and the fuzz target link it. Each
// property's value is read by its kind (PropertyKindReader) and its cells
// land in columns of their field ids, several properties of one id in
// side-by-side columns. Also the table operations of the vCard-to-table
// exports: keep and order columns by field id, and merge tables by field id.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/table/ColumnTable.h"
#include "engine/vcard/PropertyKindReader.h"
#include "engine/vcard/VCardFieldRules.h"
#include "engine/vcard/VCard.h"

// (field id, cell) pairs, as a property's value fills them.
using FieldValueList = std::vector<std::pair<int32_t, std::string>>;

class VCardTableConverter {
 public:
  // Reads a .vcf file (its charset detected) and converts its cards. False
  // when the file cannot be read, holds no card or a line the strict reader
  // refuses, or on a cancel (the table is then unchanged). The progress cell
  // may be null.
  bool ConvertFile(const std::u16string& path, ColumnTable& out, std::atomic<uint32_t>* progress,
                   const std::atomic<bool>& cancel);
  // Cards to rows; columns of id 0 are dropped at the end. False, out
  // unchanged, on a cancel.
  bool ConvertCards(const std::vector<VCard>& cards, ColumnTable& out);

  // The (id, cell) pairs of a known property (name matched without regard
  // to case) as its rule reads it; false for a name the rules lack. The text
  // form cuts at unescaped ";" and unescapes; the list form takes the
  // components of a parsed property as they are.
  bool PropertyValues(std::string_view name, std::string_view value_text, FieldValueList& out);
  bool PropertyValues(std::string_view name, const std::vector<std::string>& values, FieldValueList& out);
  // Each value into the first column of its id whose cell in the row is
  // empty, or into a new column of that id.
  static bool AddValuesToRow(ColumnTable& table, size_t row, const FieldValueList& values);

 private:
  PropertyKindReader kinds_;
  const std::atomic<bool>* cancel_ = nullptr;
  std::atomic<uint32_t>* progress_ = nullptr;
};

// Removes every column whose field id is not listed.
bool PruneColumns(ColumnTable& table, const std::vector<int32_t>& ids);
// Columns of the listed ids first, grouped in list order, each group in its
// previous order; the other columns after them in their previous order.
bool ReorderColumns(ColumnTable& table, const std::vector<int32_t>& ids);
// Appends the source's rows to the destination, each cell into the first
// destination column of its id still empty in the new row, or a new column
// of that id. False on a cancel (rows merged so far stay).
bool MergeRowsByFieldId(ColumnTable& dest, const ColumnTable& source, const std::atomic<bool>& cancel);
