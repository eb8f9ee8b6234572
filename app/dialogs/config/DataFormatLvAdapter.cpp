/*
 * Holds the header text and combo position of each input column and feeds them to the list's
 * reused item panels. Data goes out through getView, which fills a panel for a row, and comes back
 * through OnTypeChanging, which stores the user's choice. The two are linked by the combo's user
 * data, which names the row the panel shows at the moment. The dialogs read the result as field
 * ids or positions.
 */
#include "app/dialogs/config/DataFormatLvAdapter.h"

#include "controls/widgets/SComboBoxEx.h"
#include "engine/table/FieldId.h"
#include "names/WidgetNames.h"
#include "platform/kit/SItemPanel.h"

void DataFormatLvAdapter::SetColumns(const std::vector<std::u16string>& texts) {
  rows_.clear();
  for (const std::u16string& text : texts) rows_.push_back({text, 0});
}

void DataFormatLvAdapter::SetPositions(const std::vector<int32_t>& positions) {
  // With differing counts the surplus positions are dropped, and rows without one keep what they
  // had.
  for (size_t i = 0; i < rows_.size() && i < positions.size(); ++i) rows_[i].position = positions[i];
}

std::vector<int32_t> DataFormatLvAdapter::GetFieldIds() const {
  std::vector<int32_t> ids;
  for (const DataFormatRow& row : rows_) ids.push_back(FieldIdFromComboItem(row.position));
  return ids;
}

std::vector<int32_t> DataFormatLvAdapter::GetPositions() const {
  std::vector<int32_t> positions;
  for (const DataFormatRow& row : rows_) positions.push_back(row.position);
  return positions;
}

std::vector<std::u16string> DataFormatLvAdapter::GetTexts() const {
  std::vector<std::u16string> texts;
  for (const DataFormatRow& row : rows_) texts.push_back(row.text);
  return texts;
}

bool DataFormatLvAdapter::HasMappedColumn() const {
  for (const DataFormatRow& row : rows_)
    if (row.position != 0) return true;
  return false;
}

void DataFormatLvAdapter::getView(int row, kit::SItemPanel* panel, pugi::xml_node tmpl) {
  // Children are made only for a fresh panel; a reused one just gets new contents.
  if (panel->GetChildrenCount() == 0) panel->CreateChildren(tmpl);
  if (row < 0 || row >= getCount()) return;
  if (kit::SWindow* text = panel->FindChildByName(names::WidgetNames.col_data)) {
    text->SetWindowText(rows_[row].text);
    text->SetToolTipText(rows_[row].text);
  }
  auto* combo = panel->FindChildByName2<SComboBoxEx>(names::WidgetNames.cbx_type);
  if (!combo) return;
  // A panel is reused for other rows: subscribed once, the row in its data.
  if (combo->GetUserData() == 0) combo->subscribeEvent(kit::EVT_CB_SELCHANGING, [this](kit::EventArgs* e) {
    return OnTypeChanging(e);
  });
  // Stored as row + 1, so that 0 can mean "not subscribed yet": row 0 is stored as 1, and
  // OnTypeChanging takes the 1 off again.
  combo->SetUserData(ULONG_PTR(row) + 1);
  // Muted, or filling the panel would raise the same event as a choice by the user.
  combo->SetEventMute(true);
  combo->SetCurSel(rows_[row].position);
  combo->SetEventMute(false);
}

bool DataFormatLvAdapter::OnTypeChanging(kit::EventArgs* evt) {
  auto* e = static_cast<kit::EventCBSelChanging*>(evt);
  kit::SWindow* sender = evt->sender;
  if (!sender || sender->GetUserData() == 0) return false;
  size_t row = size_t(sender->GetUserData() - 1);
  // The list may have become shorter since the panel was filled, so the row is checked again.
  if (row < rows_.size()) rows_[row].position = e->nNewSel;
  return false;
}

std::vector<int32_t> FieldIdsToPositions(const std::vector<int32_t>& ids) {
  std::vector<int32_t> positions;
  for (int32_t id : ids) positions.push_back(ComboItemFromFieldId(id));
  return positions;
}

std::vector<std::u16string> TrimEmptyEnds(const std::vector<std::u16string>& texts) {
  // {"a", "", "b", "", ""} ends at 3: the inner gap stays and the two last texts go.
  size_t end = texts.size();
  while (end > 0 && texts[end - 1].empty()) --end;
  return std::vector<std::u16string>(texts.begin(), texts.begin() + end);
}
