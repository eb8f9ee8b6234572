// The TXT page's file list: one TxtToVcfRunnable per row, or all rows into
// one vCard file through the merge dialog.
#pragma once

#include "app/pages/common/MclvAdapterCommon.h"

class TxtToVcfMcAdapter : public MclvAdapterCommon {
 public:
  TxtToVcfMcAdapter(HWND owner, kit::SWindow* page, ConfigInfoBase* settings);
  void StartMerge(const std::u16string& output_path) override;
  void StartBatch(const std::vector<ConversionRow>& rows) override;
  void OnJobFinished(ContextBase* context) override;

 private:
  static ConversionRun::Counters& Counters();
};
