/*
 * Lists rejected files and tells their number. The constructor gives the texts to the adapter and
 * builds the headline, and both reach the controls after the base class has handled WM_INITDIALOG.
 * Commands then run through a table of names and handlers.
 */
#include "app/dialogs/tips/DlgLoadFailed.h"

#include <utility>

#include "app/dialogs/common/CustomerService.h"
#include "app/dialogs/common/DialogText.h"
#include "app/dialogs/tips/LoadFailedLvAdapter.h"
#include "foundation/text/FormatString.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"
#include "platform/kit/SListView.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;
}  // namespace

DlgLoadFailed::DlgLoadFailed(const std::vector<std::u16string>& fileTexts)
    : SDlgBase(names::ResourceNames.LAYOUT.XML_LOAD_FAILED), adapter_(new LoadFailedLvAdapter(fileTexts)) {
  // Three files give head + "3" + tail, an empty list "0". The text is built here, so GetTipText
  // answers before the window exists.
  tipText_ = DlgText(u"load_failed_tip_head") + FormatString(u"%d", int(fileTexts.size())) +
             DlgText(u"load_failed_tip_tail");
}

// Gives up the reference held since new.
DlgLoadFailed::~DlgLoadFailed() { adapter_->Release(); }

BOOL DlgLoadFailed::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  BOOL handled = SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
  if (msg == WM_INITDIALOG) {
    if (auto* lv = FindChildByName2<kit::SListView>(N.lv_failed)) lv->SetAdapter(adapter_);
    if (kit::SWindow* tip = FindChildByName(N.tip)) tip->SetWindowText(tipText_);
  }
  return handled;
}

BOOL DlgLoadFailed::_HandleEvent(kit::EventArgs* evt) {
  if (evt->GetID() != kit::EVT_CMD) return SDlgBase::_HandleEvent(evt);
  // Closing and OK end the dialog with different answers; customer service leaves it open.
  static const std::pair<const char16_t* const*, void (*)(DlgLoadFailed&)> kHandlers[] = {
      {&N.btn_close, [](DlgLoadFailed& d) { d.EndDialog(kAnswerClosed); }},
      {&N.btn_ok, [](DlgLoadFailed& d) { d.EndDialog(kAnswerOk); }},
      {&N.btn_customer_service, [](DlgLoadFailed&) { OpenCustomerService(u"load_failed"); }},
  };
  for (const auto& [name, handler] : kHandlers)
    if (evt->nameFrom == *name) {
      handler(*this);
      return TRUE;
    }
  return SDlgBase::_HandleEvent(evt);
}
