// Settings of the page that exports vCard contacts as a table.
#pragma once

#include <string>
#include <vector>

#include "engine/settings/ConfigInfoBase.h"

class VcfToExcelConfigInfo : public ConfigInfoBase {
 public:
  explicit VcfToExcelConfigInfo(const PageControls* page = nullptr);
  VcfToExcelConfigInfo(const VcfToExcelConfigInfo&) = default;
  VcfToExcelConfigInfo& operator=(const VcfToExcelConfigInfo&) = default;

  // btn_switch, check_combine, cbx_out_type and cbx_out_file_path.
  void ReadFromPage() override;
  bool HasHeaderSelection() const override { return !export_field_ids.empty(); }

  // Settings-file forms: 0 ".csv", 1 ".xlsx", 2 ".txt" (exact comparison).
  int GetOutFormatSel() const;
  void SetOutFormatSel(int index);
  bool GetCombineCheck() const { return page_combine; }
  void SetCombineCheck(bool on) { page_combine = on; }
  bool GetHeaderCheck() const { return header; }
  void SetHeaderCheck(bool on) { header = on; }
  std::u16string GetHeaderSels() const { return JoinFieldIds(export_field_ids); }
  void SetHeaderSels(const std::vector<std::u16string>& pieces) { export_field_ids = ParseFieldIds(pieces); }
  void SetSelectedFieldIds(const std::vector<int32_t>& ids) { export_field_ids = ids; }

  const PageControls* page;
  bool header = true;
  // This page's own merge switch; the base's combine flag is not used here.
  bool page_combine = false;
  std::vector<int32_t> export_field_ids;
};

// The export fields a first start offers, in column order.
const std::vector<int32_t>& DefaultExportFieldIds();
