// The Excel-to-vCard page: xlsx, xls and csv files into vCard files.
#pragma once

#include "app/pages/common/BlockProcessorCommon.h"
#include "engine/settings/ToVcfConfigInfo.h"

class ExcelToVcfBlockProcessor : public BlockProcessorCommon {
 public:
  ExcelToVcfBlockProcessor(kit::SWindow* page, HWND owner, ExcelToVcfConfigInfo* settings);
  BOOL _HandleEvent(kit::EventArgs* evt) override;
  void InitPage() override;
  void ImportFiles(const std::vector<std::u16string>& paths) override;
  FileFilterList GetFileFilters() const override;

 private:
  ExcelToVcfConfigInfo* settings_;
};

// Puts a to-vCard page's settings into its widgets (Excel and TXT pages).
void ShowToVcfSettings(kit::SWindow* page, const ToVcfConfigInfo& settings);
