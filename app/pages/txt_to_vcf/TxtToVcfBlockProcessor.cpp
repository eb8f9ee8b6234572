/*
 * Drives the TXT page: it shows the stored settings, loads the picked files into rows and opens
 * the data format dialog. Imported text lives in a TxtToVcfContext made for each row, which the
 * adapter built in the constructor later finds again to convert or merge.
 */
#include "app/pages/txt_to_vcf/TxtToVcfBlockProcessor.h"

#include "app/dialogs/common/DialogText.h"
#include "app/pages/common/PageDialogs.h"
#include "app/pages/excel_to_vcf/ExcelToVcfBlockProcessor.h"
#include "app/pages/txt_to_vcf/TxtToVcfMcAdapter.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/OutputSettings.h"
#include "names/WidgetNames.h"
#include "platform/kit/Events.h"
#include "platform/kit/SWindow.h"

TxtToVcfBlockProcessor::TxtToVcfBlockProcessor(kit::SWindow* page, HWND owner, TxtToVcfConfigInfo* settings)
    : BlockProcessorCommon(page, owner), settings_(settings) {
  SetAdapter(new TxtToVcfMcAdapter(owner, page, settings));
}

void TxtToVcfBlockProcessor::InitPage() {
  ShowToVcfSettings(GetPageWindow(), *settings_);
  if (GetOutputSettings().HasAttachDir()) SetAttachDirName(GetOutputSettings().GetAttachDirName());
  RefreshOutputDirCombo();
}

FileFilterList TxtToVcfBlockProcessor::GetFileFilters() const {
  return FileFilterList{{{DlgText(u"filter_txt"), u"*.txt"}}, false};
}

void TxtToVcfBlockProcessor::ImportFiles(const std::vector<std::u16string>& paths) {
  // The paths already listed go to the loader beside the new ones; FinishImport runs even when
  // nothing was loaded.
  std::vector<LoadedText> loaded = GetPageDialogs().loadTxt(GetOwnerWindow(), paths, GetAdapter()->GetItemPaths());
  for (LoadedText& file : loaded) AddLoadedRow(file.input_path, new TxtToVcfContext(GetOwnerWindow(), file.text));
  FinishImport();
}

BOOL TxtToVcfBlockProcessor::_HandleEvent(kit::EventArgs* evt) {
  // A null event, or one without a sender, falls through to the base class.
  if (evt && evt->GetID() == kit::EVT_CMD && evt->sender && evt->sender->GetName() == names::WidgetNames.btn_config) {
    GetPageDialogs().txtDataFormat(GetOwnerWindow(), *settings_);
    return TRUE;
  }
  return BlockProcessorCommon::_HandleEvent(evt);
}
