/*
 * Puts each file text into its row, as label and as tooltip; a panel is filled from the template
 * only while it has no children.
 */
#include "app/dialogs/tips/LoadFailedLvAdapter.h"

#include "names/WidgetNames.h"
#include "platform/kit/SItemPanel.h"

void LoadFailedLvAdapter::getView(int row, kit::SItemPanel* panel, pugi::xml_node tmpl) {
  if (panel->GetChildrenCount() == 0) panel->CreateChildren(tmpl);
  if (row < 0 || row >= getCount()) return;
  if (kit::SWindow* txt = panel->FindChildByName(names::WidgetNames.txt_file_name)) {
    txt->SetWindowText(texts_[row]);
    txt->SetToolTipText(texts_[row]);
  }
}
