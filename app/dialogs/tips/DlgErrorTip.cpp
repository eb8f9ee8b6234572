/*
 * Fills the failure dialog from data copied in the constructor and answers its buttons. The base
 * class handles WM_INITDIALOG first, then OnInitDialog looks up the controls and hands the stored
 * lines to the adapter, from which the list draws its rows. A timer started at the end of that
 * step repaints the main area. Commands go through one table of names and handlers, and what it
 * does not know goes to SDlgBase.
 */
#include "app/dialogs/tips/DlgErrorTip.h"

#include <utility>

#include "app/dialogs/common/CustomerService.h"
#include "app/dialogs/common/OpenFolder.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"
#include "platform/kit/SListView.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;
constexpr UINT kRepaintMs = 650;
}  // namespace

DlgErrorTip::DlgErrorTip(const std::vector<FailureLine>& lines, const std::u16string& outputDir,
                         const std::u16string& summary)
    : SDlgBase(names::ResourceNames.LAYOUT.XML_ERROR_TIP),
      adapter_(new ErrorTipLvAdapter()),
      lines_(lines),
      outputDir_(outputDir),
      summary_(summary) {}

DlgErrorTip::~DlgErrorTip() {
  // The timer stops before the members go. Release drops the reference held since the
  // constructor's new; the adapter is counted, so it is not deleted directly.
  repaintTimer_.Stop();
  adapter_->Release();
}

BOOL DlgErrorTip::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  // Only this dialog's own timer is taken here; any other WM_TIMER still reaches the base class.
  if (msg == WM_TIMER && repaintTimer_.IsRunning() && wp == repaintTimer_.GetId()) {
    // The list's rows change height after the first layout.
    if (kit::SWindow* area = FindChildByName(N.mainArea)) area->Invalidate();
    result = 0;
    return TRUE;
  }
  BOOL handled = SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
  if (msg == WM_INITDIALOG) OnInitDialog(hWnd);
  return handled;
}

void DlgErrorTip::OnInitDialog(HWND hWnd) {
  auto* lv = FindChildByName2<kit::SListView>(N.lv);
  if (lv) lv->SetAdapter(adapter_);
  // outputDir_ decides between two buttons: empty shows OK, a path shows the folder button
  // instead, so the two are not visible together.
  if (kit::SWindow* ok = FindChildByName(N.btn_ok)) ok->SetVisible(outputDir_.empty(), true);
  if (kit::SWindow* dir = FindChildByName(N.btn_export_dir)) dir->SetVisible(!outputDir_.empty(), true);
  if (kit::SWindow* title = FindChildByName(N.title)) title->SetWindowText(summary_);
  adapter_->SetRows(lines_);
  adapter_->notifyDataSetChanged();
  repaintTimer_.Init(hWnd, "202312111935", 0);
  repaintTimer_.Start(kRepaintMs);
}

BOOL DlgErrorTip::_HandleEvent(kit::EventArgs* evt) {
  if (evt->GetID() != kit::EVT_CMD) return SDlgBase::_HandleEvent(evt);
  // The table is static and shared by all instances, so its handlers capture nothing and get the
  // dialog as an argument.
  static const std::pair<const char16_t* const*, void (*)(DlgErrorTip&)> kHandlers[] = {
      {&N.btn_close, [](DlgErrorTip& d) { d.EndDialog(kAnswerClosed); }},
      {&N.btn_ok, [](DlgErrorTip& d) { d.EndDialog(kAnswerOk); }},
      {&N.btn_export_dir, [](DlgErrorTip& d) { OpenFolderInExplorer(d.m_hWnd, d.outputDir_); }},
      {&N.btn_customer, [](DlgErrorTip&) { OpenCustomerService(u"export_result_tip"); }},
  };
  for (const auto& [name, handler] : kHandlers)
    if (evt->nameFrom == *name) {
      handler(*this);
      return TRUE;
    }
  return SDlgBase::_HandleEvent(evt);
}
