/*
 * Turns failure lines into list rows: the list asks for a row's height and content, and the reason
 * flag of the line picks both.
 */
#include "app/dialogs/tips/ErrorTipLvAdapter.h"

#include "names/WidgetNames.h"
#include "platform/kit/SItemPanel.h"

namespace {
// A layout attribute set again relayouts the list, which asks for the rows
// again: only a change is applied.
void SetIfChanged(kit::SWindow* w, const char16_t* name, const char16_t* value) {
  if (w->GetAttribute(name) != value) w->SetAttribute(name, value, false);
}
}  // namespace

void ErrorTipLvAdapter::getView(int row, kit::SItemPanel* panel, pugi::xml_node tmpl) {
  // A panel that already has children is reused, so everything below sets both the reason and the
  // file look.
  if (panel->GetChildrenCount() == 0) panel->CreateChildren(tmpl);
  if (row < 0 || row >= getCount()) return;
  const FailureLine& line = rows_[row];
  if (kit::SWindow* point = panel->FindChildByName(names::WidgetNames.red_point)) point->SetVisible(line.reason, false);
  kit::SWindow* txt = panel->FindChildByName(names::WidgetNames.txt);
  if (!txt) return;
  txt->SetWindowText(line.text);
  txt->SetToolTipText(line.reason ? std::u16string() : line.text);
  SetIfChanged(txt, u"colorText", line.reason ? u"#434460" : u"#99A6B6");
  SetIfChanged(txt, u"pos", line.reason ? u"[8,6" : u"0,0");
}

SIZE ErrorTipLvAdapter::getViewDesiredSize(int row, kit::SItemPanel*, const kit::CRect&) {
  // Reason rows are 32 high and file rows 26; a row out of range counts as a file row instead of
  // reading past the vector.
  bool reason = row >= 0 && row < getCount() && rows_[row].reason;
  return SIZE{0, reason ? 32 : 26};
}
