/*
 * Fills the main window's plugin set with a factory for the page processors and with the functions
 * that load and save settings.
 */
#include "app/pages/common/PagePlugins.h"

#include "app/main/MainDlgPlugins.h"
#include "app/pages/common/SettingsPersistence.h"
#include "app/pages/excel_to_vcf/ExcelToVcfBlockProcessor.h"
#include "app/pages/txt_to_vcf/TxtToVcfBlockProcessor.h"
#include "app/pages/vcf_to_excel/VcfToExcelBlockProcessor.h"

void InstallPagePlugins() {
  // Starting from the current set keeps the plugins that are not assigned here.
  MainDlgPlugins plugins = GetMainDlgPlugins();
  plugins.makeProcessor = [](MainPage page, kit::SWindow* pageWnd, HWND owner,
                             ConfigInfoBase* settings) -> std::unique_ptr<BlockProcessorBase> {
    // The settings object must match the page: dynamic_cast gives null for another type, and the
    // Excel processor dereferences its settings in InitPage. A page without a case gets no
    // processor.
    switch (page) {
      case kPageExcelToVcf:
        return std::make_unique<ExcelToVcfBlockProcessor>(pageWnd, owner, dynamic_cast<ExcelToVcfConfigInfo*>(settings));
      case kPageTxtToVcf:
        return std::make_unique<TxtToVcfBlockProcessor>(pageWnd, owner, dynamic_cast<TxtToVcfConfigInfo*>(settings));
      case kPageVcfToExcel:
        return std::make_unique<VcfToExcelBlockProcessor>(pageWnd, owner, dynamic_cast<VcfToExcelConfigInfo*>(settings));
      default:
        return nullptr;
    }
  };
  plugins.loadSettings = [](CMainDlg& main) { LoadSettings(main); };
  plugins.saveSettings = [](CMainDlg& main) { SaveSettings(main); };
  SetMainDlgPlugins(std::move(plugins));
}
