// The Excel-to-vCard page: TXT contact lists into vCard files.
#pragma once

#include "app/pages/common/BlockProcessorCommon.h"
#include "engine/settings/ToVcfConfigInfo.h"

class TxtToVcfBlockProcessor : public BlockProcessorCommon {
 public:
  TxtToVcfBlockProcessor(kit::SWindow* page, HWND owner, TxtToVcfConfigInfo* settings);
  BOOL _HandleEvent(kit::EventArgs* evt) override;
  void InitPage() override;
  void ImportFiles(const std::vector<std::u16string>& paths) override;
  FileFilterList GetFileFilters() const override;

 private:
  // Shared with the adapter, which gets the same pointer from the constructor. It is dereferenced
  // without a null test, so it must be set and outlive the page.
  TxtToVcfConfigInfo* settings_;
};

