// The Excel page's file list: one TableToVcfRunnable per row, or all rows
// into one vCard file through the merge dialog.
#pragma once

#include "app/pages/common/MclvAdapterCommon.h"
#include "engine/settings/ToVcfConfigInfo.h"

class ExcelToVcfMcAdapter : public MclvAdapterCommon {
 public:
  ExcelToVcfMcAdapter(HWND owner, kit::SWindow* page, ConfigInfoBase* settings);
  void StartMerge(const std::u16string& output_path) override;
  void StartBatch(const std::vector<ConversionRow>& rows) override;
  void OnJobFinished(ContextBase* context) override;

  // "XLSX", "XLS" or "CSV" by the exact extension.
  static std::u16string InputKind(const std::u16string& path);

 private:
  static ConversionRun::Counters& Counters();
  ExcelToVcfConfigInfo* excel_;
};
