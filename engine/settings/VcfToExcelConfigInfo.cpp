/*
 * Holds the table export settings and moves them between the page and the settings file. The
 * format is kept only as output_extension, which ReadFromPage sets from the combo and the two
 * OutFormatSel methods convert to and from a stored index.
 */
#include "engine/settings/VcfToExcelConfigInfo.h"

#include "engine/settings/PageControls.h"
#include "names/WidgetNames.h"

VcfToExcelConfigInfo::VcfToExcelConfigInfo(const PageControls* page_controls) : page(page_controls) {
  output_extension = u".csv";
}

void VcfToExcelConfigInfo::ReadFromPage() {
  if (!page) return;
  header = page->GetSwitchState(names::WidgetNames.btn_switch);
  page_combine = page->IsChecked(names::WidgetNames.check_combine);
  switch (page->GetSelectedIndex(names::WidgetNames.cbx_out_type)) {
    case 0: output_extension = u".csv"; break;
    case 1: output_extension = u".xlsx"; break;
    default: output_extension = u".txt"; break;
  }
  // No selection is no choice: keep the folder the settings already name.
  int folder = page->GetSelectedIndex(names::WidgetNames.cbx_out_file_path);
  if (folder >= 0) output_folder_index = folder;
}

int VcfToExcelConfigInfo::GetOutFormatSel() const {
  if (output_extension == u".xlsx") return 1;
  if (output_extension == u".txt") return 2;
  // Any text but the two above, even ".XLSX", is stored as 0, the index of ".csv".
  return 0;
}

void VcfToExcelConfigInfo::SetOutFormatSel(int index) {
  output_extension = index == 1 ? u".xlsx" : index == 2 ? u".txt" : u".csv";
}

const std::vector<int32_t>& DefaultExportFieldIds() {
  // Built on the first call and kept afterwards, so the returned reference stays valid. The order
  // is not numeric: 35 stands between 27 and 11.
  static const std::vector<int32_t> kIds = {1, 2, 7, 8, 9, 10, 13, 17, 27, 35, 11, 12, 30, 31, 32, 36, 33, 34};
  return kIds;
}
