// The vCard page's file list: one VcfToExcelRunnable per row, or all rows
// into one table through the merge dialog.
#pragma once

#include "app/pages/common/MclvAdapterCommon.h"
#include "engine/settings/VcfToExcelConfigInfo.h"

class VcfToExcelMcAdapter : public MclvAdapterCommon {
 public:
  VcfToExcelMcAdapter(HWND owner, kit::SWindow* page, ConfigInfoBase* settings);
  void StartMerge(const std::u16string& output_path) override;
  void StartBatch(const std::vector<ConversionRow>& rows) override;
  void OnJobFinished(ContextBase* context) override;

 private:
  static ConversionRun::Counters& Counters();
  VcfToExcelConfigInfo* vcf_;
};
