// Small tables for the conversion tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/table/ColumnTable.h"

namespace testsupport {

// A table of the columns, column i with field id ids[i].
inline ColumnTable MakeTable(const std::vector<int32_t>& ids, const std::vector<ColumnTable::Column>& columns) {
  ColumnTable table(columns);
  for (size_t i = 0; i < ids.size() && i < columns.size(); ++i) table.SetFieldId(i, ids[i]);
  return table;
}

}  // namespace testsupport
