/*
 * Runs the vCard-to-table page: InitPage puts the stored settings into the widgets, ImportFiles
 * turns loaded vCard files into rows, and the config button opens a dialog on the same settings
 * object. The adapter made in the constructor is given that object too and works on the
 * VcfToExcelContext attached to each row.
 */
#include "app/pages/vcf_to_excel/VcfToExcelBlockProcessor.h"

#include "app/dialogs/common/DialogText.h"
#include "app/pages/common/PageDialogs.h"
#include "app/pages/vcf_to_excel/VcfToExcelMcAdapter.h"
#include "controls/widgets/SComboBoxEx.h"
#include "controls/widgets/SWitchControl.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/OutputSettings.h"
#include "names/WidgetNames.h"
#include "platform/kit/Events.h"
#include "platform/kit/SWindow.h"

namespace {
const auto& W = names::WidgetNames;
}

VcfToExcelBlockProcessor::VcfToExcelBlockProcessor(kit::SWindow* page, HWND owner, VcfToExcelConfigInfo* settings)
    : BlockProcessorCommon(page, owner), settings_(settings) {
  SetAdapter(new VcfToExcelMcAdapter(owner, page, settings));
}

void VcfToExcelBlockProcessor::InitPage() {
  // Each widget is looked up by name and skipped when it is absent or fails its cast, so a page
  // without one of them still gets the rest.
  if (kit::SWindow* page = GetPageWindow()) {
    if (auto* sw = kit::sobj_cast<SWitchControl>(page->FindChildByName(W.btn_switch))) sw->SetState(settings_->header);
    if (auto* c = kit::sobj_cast<SComboBoxEx>(page->FindChildByName(W.cbx_out_type)))
      c->SetCurSel(settings_->GetOutFormatSel());
    if (auto* w = page->FindChildByName(W.check_combine)) w->SetCheck(settings_->page_combine);
    if (auto* c = kit::sobj_cast<SComboBoxEx>(page->FindChildByName(W.cbx_out_file_path)))
      c->SetCurSel(settings_->output_folder_index);
  }
  if (GetOutputSettings().HasAttachDir()) SetAttachDirName(GetOutputSettings().GetAttachDirName());
  // Done outside the page test, after the folder index and the attach folder name have been set.
  RefreshOutputDirCombo();
}

FileFilterList VcfToExcelBlockProcessor::GetFileFilters() const {
  return FileFilterList{{{DlgText(u"filter_vcf"), u"*.vcf"}}, false};
}

void VcfToExcelBlockProcessor::ImportFiles(const std::vector<std::u16string>& paths) {
  std::vector<LoadedTable> loaded = GetPageDialogs().loadVcf(GetOwnerWindow(), paths, GetAdapter()->GetItemPaths());
  // The table is moved into the context, so the loaded entry must not be read for it afterwards.
  for (LoadedTable& file : loaded)
    AddLoadedRow(file.input_path, new VcfToExcelContext(GetOwnerWindow(), std::move(file.table)));
  FinishImport();
}

BOOL VcfToExcelBlockProcessor::_HandleEvent(kit::EventArgs* evt) {
  if (evt && evt->GetID() == kit::EVT_CMD && evt->sender && evt->sender->GetName() == W.btn_config) {
    GetPageDialogs().vcfConfig(GetOwnerWindow(), *settings_);
    return TRUE;
  }
  return BlockProcessorCommon::_HandleEvent(evt);
}
