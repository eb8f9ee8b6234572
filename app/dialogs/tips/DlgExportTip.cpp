/*
 * Shows the success dialog for one output folder and answers two commands: close ends it with
 * kAnswerClosed, the folder button opens the stored path, and all other events go on to SDlgBase.
 */
#include "app/dialogs/tips/DlgExportTip.h"

#include "app/dialogs/common/OpenFolder.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;
}  // namespace

DlgExportTip::DlgExportTip(const std::u16string& outputDir)
    : SDlgBase(names::ResourceNames.LAYOUT.XML_EXPORT_TIP), outputDir_(outputDir) {}

BOOL DlgExportTip::_HandleEvent(kit::EventArgs* evt) {
  if (evt->GetID() == kit::EVT_CMD && evt->nameFrom == N.btn_close) {
    EndDialog(kAnswerClosed);
    return TRUE;
  }
  if (evt->GetID() == kit::EVT_CMD && evt->nameFrom == N.btn_open_export_dir) {
    OpenFolderInExplorer(m_hWnd, outputDir_);
    return TRUE;
  }
  return SDlgBase::_HandleEvent(evt);
}
