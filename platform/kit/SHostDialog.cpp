/*
 * Runs a host window as a modal dialog on a message loop of its own. DoModal resets the run's
 * state, creates and shows the window, blocks in the loop until EndDialog quits it, then enables
 * the parent again and destroys the window. EndDialog only records the result, quits the loop and
 * hides the window.
 */
#include "platform/kit/SHostDialog.h"

#include "platform/kit/SApplication.h"

namespace kit {

namespace {
SHostDialog::ModalHook& Hook() {
  // Never deleted, so it stays usable during static destruction.
  static auto* hook = new SHostDialog::ModalHook();
  return *hook;
}
}  // namespace

SHostDialog::ModalHook SHostDialog::SetModalHookForTesting(ModalHook hook) {
  ModalHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

SMessageLoop* SHostDialog::GetMsgLoop() { return inModal_ ? &loop_ : SHostWnd::GetMsgLoop(); }

INT_PTR SHostDialog::DoModal(HWND parent) {
  if (inModal_ || m_hWnd) return 0;  // one run at a time
  if (!parent) parent = GetActiveWindow();
  // Set before Create, so GetMsgLoop gives the dialog's own loop while the window is being built.
  inModal_ = true;
  ended_ = false;
  result_ = 0;
  loop_.Reset();
  if (!Create(parent, WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU, 0)) {
    inModal_ = false;
    return 0;
  }
  ::SendMessageW(m_hWnd, WM_INITDIALOG, 0, 0);
  CenterWindow(parent);
  // A parent already disabled, as by an outer dialog, is left that way afterwards.
  bool disabledParent = parent && parent != GetDesktopWindow() && ::IsWindowEnabled(parent);
  if (disabledParent) ::EnableWindow(parent, FALSE);
  // A WM_INITDIALOG handler may have ended the dialog already; it is then not shown.
  if (m_hWnd && !ended_) {
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetActiveWindow(m_hWnd);
  }
  if (!ended_) {
    loop_.Run([this] {
      if (!ended_ && Hook()) {
        ModalHook hook = Hook();  // the hook may replace itself
        hook(*this);
      }
    });
  }
  // The parent is enabled before the dialog goes so that it gets activated.
  if (disabledParent) ::EnableWindow(parent, TRUE);
  if (m_hWnd) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    ::DestroyWindow(m_hWnd);
  }
  inModal_ = false;
  return result_;
}

void SHostDialog::EndDialog(INT_PTR code) {
  if (ended_) return;
  ended_ = true;
  result_ = code;
  loop_.Quit(int(code));
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

BOOL SHostDialog::_HandleEvent(EventArgs* evt) {
  if (evt->GetID() == EVT_CMD && (evt->idFrom == IDOK || evt->idFrom == IDCANCEL || evt->idFrom == 8)) {
    EndDialog(evt->idFrom);
    return TRUE;
  }
  return FALSE;
}

}  // namespace kit
