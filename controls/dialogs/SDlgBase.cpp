#include "controls/dialogs/SDlgBase.h"

#include <dwmapi.h>

#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/dialogs/DlgMask.h"
#include "foundation/text/FormatString.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"
#include "platform/kit/SApplication.h"

SDlgBase::SDlgBase(const char16_t* layoutId) : SHostDialog(layoutId), support_(*this) {}

SDlgBase::~SDlgBase() {
  // A dialog destroyed without ending (its run never started) leaves no entry.
  CMgrDlgStack::GetInstance().PopDialogWithMode(this, 1);
}

kit::SMessageLoop* SDlgBase::GetMsgLoop() {
  return ownLoop_ ? SHostDialog::GetMsgLoop() : kit::SApplication::getSingleton().GetMsgLoop();
}

BOOL SDlgBase::InitFromXml(pugi::xml_node node) {
  support_.LoadThemeStyle(node);
  return SHostDialog::InitFromXml(node);
}

INT_PTR SDlgBase::DoModalOnTop() { return DoModal(CMgrDlgStack::GetInstance().GetParentWnd()); }

INT_PTR SDlgBase::DoModal(HWND parent) {
  CMgrDlgStack& stack = CMgrDlgStack::GetInstance();
  stack.PushDialog(this);
  bool parentHadFocus = parent && ::GetFocus() == parent;
  // A parent already under an open dialog's mask (that dialog is still
  // initialising, not yet shown) stays under that mask alone.
  const bool covered = stack.IsCovered(parent);
  if (maskOption_ && parent && parent != ::GetDesktopWindow() && !covered) {
    OpenMask(parent);
    if (mask_) stack.SetCoveredWindow(this, parent);
  }
  ownLoop_ = true;
  INT_PTR result = SHostDialog::DoModal(mask_ && mask_->m_hWnd ? mask_->m_hWnd : parent);
  ownLoop_ = false;
  // Whatever the run gave (a window that could not be made never reaches
  // EndDialog), the dialog leaves the stack and the top windows come back.
  stack.PopDialogWithMode(this, 1);
  if (mask_) CloseMask(parent, parentHadFocus);
  if (stack.IsEmpty()) stack.EnableTopWindows(true);
  // The dialog below takes the front again (one still initialising shows
  // and takes it itself).
  else if (HWND below = stack.GetShownTop(); below && covered) ::SetForegroundWindow(below);
  return result;
}

void SDlgBase::OpenMask(HWND parent) {
  savedParent_ = parent;
  POINT round{-1, -1};
  RECT rc = ComputeMaskRect(parent, round);
  mask_ = std::make_shared<SDlgBaseWnd>(names::ResourceNames.LAYOUTGLOBAL.dlg_mask);
  if (!mask_->Create(parent, WS_POPUP, WS_EX_TOOLWINDOW, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top)) {
    mask_.reset();
    return;
  }
  if (round.x != -1 || round.y != -1)
    if (kit::SWindow* bg = mask_->FindChildByName(names::WidgetNames.bg_mask))
      bg->SetAttribute(u"round", FormatString(u"%d,%d", round.x, round.y), false);
  BOOL off = TRUE;
  DwmSetWindowAttribute(mask_->m_hWnd, DWMWA_TRANSITIONS_FORCEDISABLED, &off, sizeof(off));
  ::ShowWindow(mask_->m_hWnd, SW_SHOWNOACTIVATE);
  ::EnableWindow(parent, FALSE);
  ::EnableWindow(mask_->m_hWnd, FALSE);
}

void SDlgBase::CloseMask(HWND parent, bool parentHadFocus) {
  ::ShowWindow(mask_->m_hWnd, SW_HIDE);
  mask_->DestroyWindow();
  mask_.reset();
  // A parent under another open dialog's mask stays without input and
  // behind that dialog.
  if (CMgrDlgStack::GetInstance().IsCovered(parent)) return;
  ::SetForegroundWindow(parent);
  ::EnableWindow(parent, TRUE);
  if (parentHadFocus) ::SetFocus(parent);
}

void SDlgBase::FollowParent() {
  if (!savedParent_ || !::IsWindow(savedParent_) || !mask_->m_hWnd) return;
  POINT round;
  RECT want = ComputeMaskRect(savedParent_, round), now{};
  ::GetWindowRect(mask_->m_hWnd, &now);
  if (!EqualRect(&want, &now))
    ::SetWindowPos(mask_->m_hWnd, nullptr, want.left, want.top, want.right - want.left, want.bottom - want.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void SDlgBase::EndDialog(INT_PTR code) {
  if (m_hWnd) ::KillTimer(m_hWnd, kMaskTimerId);
  CMgrDlgStack::GetInstance().PopDialog(this);
  SHostDialog::EndDialog(code);
}

int SDlgBase::Close() {
  EndDialog(kAnswerClosedByStack);
  return kAnswerClosedByStack;
}

BOOL SDlgBase::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  if (msg == WM_INITDIALOG) ::SetTimer(hWnd, kMaskTimerId, kMaskTimerPeriod, nullptr);
  if (msg == WM_TIMER && wp == kMaskTimerId && mask_) {
    FollowParent();
    result = 0;
    return TRUE;
  }
  return support_.ProcessMessage(
      msg, wp, lp, result, [&] { return SHostDialog::ProcessWindowMessage(hWnd, msg, wp, lp, result, id); },
      [&] { return ProcessDpiMessage(hWnd, msg, wp, lp, result); });
}
