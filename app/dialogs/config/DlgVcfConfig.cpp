/*
 * Maps a fixed table of 18 check boxes to contact field ids and back. When the dialog opens, the
 * incoming ids tick their boxes; OK collects the ticked ids into the same member, which the caller
 * then reads. A position in the table is also the position in the array of box pointers, so every
 * loop uses one index for both.
 */
#include "app/dialogs/config/DlgVcfConfig.h"

#include <iterator>

#include "app/dialogs/common/DialogText.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;
}  // namespace

// Row order is the order of the ids given back, not numeric order: 35 comes before 11. Each row
// holds the address of a name, which is dereferenced only at lookup.
const ExportFieldCheck ExportFieldChecks[18] = {
    {&N.check_family_name, 1}, {&N.check_given_name, 2}, {&N.check_full_name, 7}, {&N.check_nick_name, 8},
    {&N.check_organize, 9},    {&N.check_tile, 10},      {&N.check_tel, 13},       {&N.check_email, 17},
    {&N.check_adr, 27},        {&N.check_url, 35},       {&N.check_note, 11},      {&N.check_bday, 12},
    {&N.check_msn, 30},        {&N.check_yahoo, 31},     {&N.check_skype, 32},     {&N.check_qq, 36},
    {&N.check_google, 33},     {&N.check_icq, 34},
};

DlgVcfConfig::DlgVcfConfig(const std::vector<int32_t>& selected)
    : SDlgBase(names::ResourceNames.LAYOUT.XML_VCF_CONFIG), selected_(selected) {}

std::vector<int32_t> DlgVcfConfig::GetAllExportFieldIds() {
  std::vector<int32_t> ids;
  for (const ExportFieldCheck& c : ExportFieldChecks) ids.push_back(c.field_id);
  return ids;
}

// Has one entry per table row even where a box was not found; such a row counts as 0.
std::vector<int> DlgVcfConfig::GetCheckStates() const {
  std::vector<int> states;
  for (size_t i = 0; i < std::size(ExportFieldChecks); ++i) states.push_back(Box(i) && Box(i)->IsChecked() ? 1 : 0);
  return states;
}

BOOL DlgVcfConfig::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  BOOL handled = SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
  if (msg == WM_INITDIALOG) OnInitDialog();
  return handled;
}

// An id without a table row ticks nothing.
void DlgVcfConfig::OnInitDialog() {
  for (size_t i = 0; i < std::size(ExportFieldChecks); ++i) boxes_[i] = FindChildByName(*ExportFieldChecks[i].box);
  checkAll_ = FindChildByName(N.check_all);
  size_t ticked = 0;
  for (int32_t id : selected_)
    for (size_t i = 0; i < std::size(ExportFieldChecks); ++i)
      if (ExportFieldChecks[i].field_id == id) {
        if (Box(i)) Box(i)->SetCheck(true);
        ++ticked;
        break;
      }
  // "Select all" starts ticked only when the count reaches the table's 18.
  if (ticked == std::size(ExportFieldChecks) && checkAll_) checkAll_->SetCheck(true);
}

void DlgVcfConfig::OnCheckAll() {
  bool on = checkAll_ && checkAll_->IsChecked();
  for (size_t i = 0; i < std::size(ExportFieldChecks); ++i)
    if (Box(i)) Box(i)->SetCheck(on);
}

// Rebuilds the choice by walking the table, so initial ids {13, 1} left ticked come back as {1,
// 13}. An empty choice returns before selected_ is touched and leaves the dialog open.
void DlgVcfConfig::OnOk() {
  std::vector<int32_t> ids;
  for (size_t i = 0; i < std::size(ExportFieldChecks); ++i)
    if (Box(i) && Box(i)->IsChecked()) ids.push_back(ExportFieldChecks[i].field_id);
  if (ids.empty()) {
    ShowNotice(DlgText(u"select_at_least_one"));
    return;
  }
  selected_ = ids;
  EndDialog(kAnswerOk);
}

BOOL DlgVcfConfig::_HandleEvent(kit::EventArgs* evt) {
  if (evt->GetID() != kit::EVT_CMD) return SDlgBase::_HandleEvent(evt);
  static const std::pair<const char16_t* const*, void (*)(DlgVcfConfig&)> kHandlers[] = {
      {&N.btn_close, [](DlgVcfConfig& d) { d.EndDialog(kAnswerClosed); }},
      {&N.check_all, [](DlgVcfConfig& d) { d.OnCheckAll(); }},
      {&N.btn_ok, [](DlgVcfConfig& d) { d.OnOk(); }},
  };
  for (const auto& [name, handler] : kHandlers)
    if (evt->nameFrom == *name) {
      handler(*this);
      return TRUE;
    }
  return SDlgBase::_HandleEvent(evt);
}
