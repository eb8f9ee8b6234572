/*
 * Shows the attachment-folder choice of the shared output settings in a check box and stores it
 * back on OK. The box is filled once at WM_INITDIALOG, and the settings are not touched while the
 * dialog is open, so closing or cancelling leaves them as they were.
 */
#include "app/dialogs/config/DlgSetting.h"

#include <utility>

#include "engine/jobs/OutputSettings.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;
}  // namespace

DlgSetting::DlgSetting() : SDlgBase(names::ResourceNames.LAYOUT.XML_SETTING) {}

BOOL DlgSetting::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  // The base handles the message first; the check box is looked up after that.
  BOOL handled = SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
  if (msg == WM_INITDIALOG) {
    check_ = FindChildByName(N.check);
    if (check_) check_->SetCheck(GetOutputSettings().HasAttachDir());
  }
  return handled;
}

void DlgSetting::OnOk() {
  // Must come before EndDialog, so the caller finds the new choice in place when DoModal returns.
  GetOutputSettings().SetAttachDir(check_ && check_->IsChecked());
  EndDialog(kAnswerOk);
}

BOOL DlgSetting::_HandleEvent(kit::EventArgs* evt) {
  if (evt->GetID() != kit::EVT_CMD) return SDlgBase::_HandleEvent(evt);
  // The lambdas capture nothing, so they fit plain function pointers and get the dialog as an
  // argument.
  static const std::pair<const char16_t* const*, void (*)(DlgSetting&)> kHandlers[] = {
      {&N.btn_close, [](DlgSetting& d) { d.EndDialog(kAnswerClosed); }},
      {&N.btn_cancel, [](DlgSetting& d) { d.EndDialog(kAnswerNo); }},
      {&N.btn_ok, [](DlgSetting& d) { d.OnOk(); }},
  };
  for (const auto& [name, handler] : kHandlers)
    if (evt->nameFrom == *name) {
      handler(*this);
      return TRUE;
    }
  return SDlgBase::_HandleEvent(evt);
}
