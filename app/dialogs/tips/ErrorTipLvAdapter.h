// The rows of the failure summary: reason lines (with a red point) each
// followed by their file lines (grey, the path as tooltip).
#pragma once

#include <string>
#include <vector>

#include "app/dialogs/tips/FailureLine.h"
#include "platform/kit/Adapter.h"

class ErrorTipLvAdapter : public kit::SAdapterBase {
 public:
  void SetRows(std::vector<FailureLine> rows) { rows_ = std::move(rows); }
  int getCount() override { return int(rows_.size()); }
  void getView(int row, kit::SItemPanel* panel, pugi::xml_node tmpl) override;
  SIZE getViewDesiredSize(int row, kit::SItemPanel* panel, const kit::CRect& container) override;

 private:
  std::vector<FailureLine> rows_;
};
