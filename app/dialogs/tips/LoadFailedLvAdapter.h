// The rows of the filtered-files list: one file text per row.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/Adapter.h"

class LoadFailedLvAdapter : public kit::SAdapterBase {
 public:
  // The texts are moved in once and do not change afterwards, so the list needs no change notice.
  explicit LoadFailedLvAdapter(std::vector<std::u16string> texts) : texts_(std::move(texts)) {}
  int getCount() override { return int(texts_.size()); }
  void getView(int row, kit::SItemPanel* panel, pugi::xml_node tmpl) override;
  SIZE getViewDesiredSize(int row, kit::SItemPanel* panel, const kit::CRect& container) override {
    // Every row is 36 high and as wide as the container, whatever its text.
    return SIZE{container.Width(), 36};
  }

 private:
  std::vector<std::u16string> texts_;
};
