// The rows of the data-format list: one input column per row, its header
// text and the position chosen in its field combo (0 "未使用", then the
// engine's field combo order).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/Adapter.h"

namespace kit {
struct EventArgs;
}

struct DataFormatRow {
  std::u16string text;
  int32_t position = 0;
};

class DataFormatLvAdapter : public kit::SAdapterBase {
 public:
  // One row per text, each at position 0.
  void SetColumns(const std::vector<std::u16string>& texts);
  // Row i gets positions[i] for every i below both counts.
  void SetPositions(const std::vector<int32_t>& positions);
  std::vector<int32_t> GetFieldIds() const;
  std::vector<int32_t> GetPositions() const;
  std::vector<std::u16string> GetTexts() const;
  bool HasMappedColumn() const;

  int getCount() override { return int(rows_.size()); }
  void getView(int row, kit::SItemPanel* panel, pugi::xml_node tmpl) override;
  SIZE getViewDesiredSize(int, kit::SItemPanel*, const kit::CRect& container) override {
    return SIZE{container.Width(), 46};
  }

  // The combo's row (its user data) takes the event's new selection.
  bool OnTypeChanging(kit::EventArgs* evt);

 private:
  std::vector<DataFormatRow> rows_;
};

// One combo position per field id (0 for an id the combo does not offer).
std::vector<int32_t> FieldIdsToPositions(const std::vector<int32_t>& ids);
// The texts without the empty ones at the end. Empty texts before a
// non-empty one stay, so row i always stands for input column i.
std::vector<std::u16string> TrimEmptyEnds(const std::vector<std::u16string>& texts);
