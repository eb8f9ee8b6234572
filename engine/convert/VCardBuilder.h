// VCardBuilder: makes one vCard per table row through a field-property
// table. Each column's line head (name and parameters) is made once; a row
// then costs only the appends of its cells to the output, so building is
// linear in the cells. A row without any written property gives no card.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/table/ColumnTable.h"
#include "engine/vcard/FieldProperties.h"

class VCardBuilder {
 public:
  void SetTable(const FieldPropertyTable& table) { properties_ = table; }

  // version_code 0 writes 2.1, 1 writes 3.0, anything else 4.0. Structured
  // cells (N, ADR) are taken as BuildStructuredColumns makes them; any other
  // cell is one component. Returns false, out unchanged, when cancel is set
  // before a row; progress (may be null) gets the share of rows done, 100 at
  // the end.
  bool Build(const ColumnTable& table, std::string& out, int32_t version_code, const std::atomic<bool>& cancel,
             std::atomic<uint32_t>* progress) const;
  // The same cards from a table as loaded, without changing or copying it:
  // rows from first_row on, each cell prepared on the way as TrimTable,
  // ApplyFieldSelection(selection), BuildStructuredColumns and
  // NormaliseBirthdays would leave it.
  bool BuildFromLoaded(const ColumnTable& table, const std::vector<int32_t>& selection, size_t first_row,
                       std::string& out, int32_t version_code, const std::atomic<bool>& cancel,
                       std::atomic<uint32_t>* progress) const;

 private:
  FieldPropertyTable properties_;
};
