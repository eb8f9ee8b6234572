/*
 * Hands the main window four lambdas that capture nothing: one makes a page's block processor, two
 * load and save the settings, and one runs the settings dialog. The window thus reaches these
 * parts through the wiring alone.
 */
#include "app/startup/ProgramWiring.h"

#include "app/dialogs/config/DlgSetting.h"
#include "app/pages/common/SettingsPersistence.h"
#include "app/pages/excel_to_vcf/ExcelToVcfBlockProcessor.h"
#include "app/pages/txt_to_vcf/TxtToVcfBlockProcessor.h"
#include "app/pages/vcf_to_excel/VcfToExcelBlockProcessor.h"

MainDlgWiring MakeProgramWiring() {
  return MainDlgWiring(
      [](MainPage page, kit::SWindow* pageWnd, HWND owner,
         ConfigInfoBase* settings) -> std::unique_ptr<BlockProcessorBase> {
        // Each dynamic_cast gives null when settings is null or belongs to another page. The
        // processor is made all the same and receives that null.
        switch (page) {
          case kPageExcelToVcf:
            return std::make_unique<ExcelToVcfBlockProcessor>(pageWnd, owner,
                                                              dynamic_cast<ExcelToVcfConfigInfo*>(settings));
          case kPageTxtToVcf:
            return std::make_unique<TxtToVcfBlockProcessor>(pageWnd, owner, dynamic_cast<TxtToVcfConfigInfo*>(settings));
          case kPageVcfToExcel:
            return std::make_unique<VcfToExcelBlockProcessor>(pageWnd, owner,
                                                              dynamic_cast<VcfToExcelConfigInfo*>(settings));
          default:
            // Any other page gets a null processor.
            return nullptr;
        }
      },
      [](CMainDlg& main) { LoadSettings(main); }, [](CMainDlg& main) { SaveSettings(main); },
      [](HWND parent) {
        DlgSetting dialog;
        return static_cast<int>(dialog.DoModal(parent));
      });
}
