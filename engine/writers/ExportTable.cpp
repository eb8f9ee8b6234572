/*
 * Keeps an export's columns as pointers, paired by position with their field ids, and copies no
 * cell.
 */
#include "engine/writers/ExportTable.h"

#include <utility>

ExportColumns::ExportColumns(ColumnTable&& owned) : owned_(std::move(owned)) {
  // Picks from owned_, because owned has already been moved from.
  for (size_t c = 0; c < owned_.ColumnCount(); ++c) Pick(owned_.GetConstColumn(c), owned_.GetFieldId(c));
}

ExportColumns ExportColumns::Owning(ColumnTable&& owned) {
  ExportColumns out;
  out.owned_ = std::move(owned);
  return out;
}

void ExportColumns::Pick(const ColumnTable::Column& column, int32_t id) {
  columns_.push_back(&column);
  field_ids_.push_back(id);
}
