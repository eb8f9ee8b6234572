// Chooses the contact fields that become columns of a vCard-to-table
// export: one check box per exportable field and "全选". OK gives the
// ticked ids in the table's fixed order and refuses an empty choice.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/dialogs/SDlgBase.h"

// A check box and the field id it stands for, in the order OK gives back.
struct ExportFieldCheck {
  const char16_t* const* box;  // a WidgetNames member
  int32_t field_id;
};
extern const ExportFieldCheck ExportFieldChecks[18];

class DlgVcfConfig : public SDlgBase {
 public:
  explicit DlgVcfConfig(const std::vector<int32_t>& selected);

  // Read after DoModal gave kAnswerOk.
  std::vector<int32_t> GetHeaderSels() const { return selected_; }
  // 1 per ticked box, in table order.
  std::vector<int> GetCheckStates() const;
  static std::vector<int32_t> GetAllExportFieldIds();

  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

 private:
  void OnInitDialog();
  void OnCheckAll();
  void OnOk();
  kit::SWindow* Box(size_t index) const { return boxes_[index]; }

  std::vector<int32_t> selected_;
  kit::SWindow* boxes_[18] = {};
  kit::SWindow* checkAll_ = nullptr;
};
