// The vCard-to-Excel page: vCard files into csv, xlsx or txt tables.
#pragma once

#include "app/pages/common/BlockProcessorCommon.h"
#include "engine/settings/VcfToExcelConfigInfo.h"

class VcfToExcelBlockProcessor : public BlockProcessorCommon {
 public:
  VcfToExcelBlockProcessor(kit::SWindow* page, HWND owner, VcfToExcelConfigInfo* settings);
  BOOL _HandleEvent(kit::EventArgs* evt) override;
  void InitPage() override;
  void ImportFiles(const std::vector<std::u16string>& paths) override;
  FileFilterList GetFileFilters() const override;

 private:
  VcfToExcelConfigInfo* settings_;
};
