/*
 * Runs the Excel page: it shows the stored settings in the controls, offers the file types, turns
 * loaded tables into rows and opens the data format dialog. The processor and its list adapter
 * work on the same settings object, so what the dialog changes is there for the adapter too. Other
 * events go to the base class.
 */
#include "app/pages/excel_to_vcf/ExcelToVcfBlockProcessor.h"

#include "app/dialogs/common/DialogText.h"
#include "app/pages/common/PageDialogs.h"
#include "app/pages/excel_to_vcf/ExcelToVcfMcAdapter.h"
#include "controls/widgets/SComboBoxEx.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/OutputSettings.h"
#include "names/WidgetNames.h"
#include "platform/kit/Events.h"
#include "platform/kit/SWindow.h"

namespace {
const auto& W = names::WidgetNames;

void Select(kit::SWindow* page, const char16_t* name, int index) {
  // A missing widget, or one that is not an SComboBoxEx, is passed over without an error.
  if (auto* combo = kit::sobj_cast<SComboBoxEx>(page->FindChildByName(name))) combo->SetCurSel(index);
}
void Check(kit::SWindow* page, const char16_t* name, bool on) {
  if (auto* w = page->FindChildByName(name)) w->SetCheck(on);
}
}  // namespace

void ShowToVcfSettings(kit::SWindow* page, const ToVcfConfigInfo& settings) {
  if (!page) return;
  Select(page, W.cbx_encoding, settings.GetEncodeSel());
  Select(page, W.cbx_card_version, settings.GetVersionSel());
  Check(page, W.check_combine, settings.combine);
  Check(page, W.check_header, settings.header);
  Select(page, W.cbx_out_file_path, settings.output_folder_index);
}

ExcelToVcfBlockProcessor::ExcelToVcfBlockProcessor(kit::SWindow* page, HWND owner, ExcelToVcfConfigInfo* settings)
    : BlockProcessorCommon(page, owner), settings_(settings) {
  SetAdapter(new ExcelToVcfMcAdapter(owner, page, settings));
}

// Needs a settings object, although a null page is tolerated by ShowToVcfSettings. The combo is
// refreshed last, once the attach folder name has been set.
void ExcelToVcfBlockProcessor::InitPage() {
  ShowToVcfSettings(GetPageWindow(), *settings_);
  if (GetOutputSettings().HasAttachDir()) SetAttachDirName(GetOutputSettings().GetAttachDirName());
  RefreshOutputDirCombo();
}

FileFilterList ExcelToVcfBlockProcessor::GetFileFilters() const {
  return FileFilterList{{{DlgText(u"filter_excel"), u"*.xlsx;*.xls;*.csv"},
                         {DlgText(u"filter_xlsx"), u"*.xlsx"},
                         {DlgText(u"filter_xls"), u"*.xls"},
                         {DlgText(u"filter_csv"), u"*.csv"}},
                        false};
}

void ExcelToVcfBlockProcessor::ImportFiles(const std::vector<std::u16string>& paths) {
  // The paths already in the list go along so that the dialog can skip them.
  std::vector<LoadedTable> loaded = GetPageDialogs().loadExcel(GetOwnerWindow(), paths, GetAdapter()->GetItemPaths());
  // The reference is not const because each table is moved into its row's context; file.table must
  // not be read after that.
  for (LoadedTable& file : loaded)
    AddLoadedRow(file.input_path, new TableToVcfContext(GetOwnerWindow(), std::move(file.table)));
  // Runs even when nothing was loaded, for instance when all files failed.
  FinishImport();
}

BOOL ExcelToVcfBlockProcessor::_HandleEvent(kit::EventArgs* evt) {
  if (evt && evt->GetID() == kit::EVT_CMD && evt->sender && evt->sender->GetName() == W.btn_config) {
    // The answer can be ignored: the default dialog function has already written confirmed changes
    // into the settings.
    GetPageDialogs().excelDataFormat(GetOwnerWindow(), *settings_);
    return TRUE;
  }
  return BlockProcessorCommon::_HandleEvent(evt);
}
