/*
 * Keeps at most one invitation window per run and pins it to its owner's corner. The first request
 * makes the object; creating the window sends it an initialisation message that fits it to the
 * product name. A hook on the owner then repositions it on each change. The close button sets a
 * flag that blocks later requests, and the object deletes itself with its window's final message.
 */
#include "app/dialogs/partner/SDlgQmtoInviteComment.h"

#include "controls/helpers/DrawHelpers.h"
#include "foundation/window/WindowHelpers.h"
#include "names/WidgetNames.h"
#include "platform/kit/Events.h"

namespace {

// Cleared by the destructor, so it does not outlast the object.
SDlgQmtoInviteComment* g_dialog = nullptr;
bool g_closedByUser = false;

}  // namespace

// The flag is tested first, so null is returned even if the closed dialog still exists.
SDlgQmtoInviteComment* SDlgQmtoInviteComment::GetInviteCommentDlg() {
  if (g_closedByUser) return nullptr;
  if (!g_dialog) g_dialog = new SDlgQmtoInviteComment;
  return g_dialog;
}

SDlgQmtoInviteComment* SDlgQmtoInviteComment::FindInviteCommentDlg() { return g_dialog; }

void SDlgQmtoInviteComment::ResetForTesting() { g_closedByUser = false; }

SDlgQmtoInviteComment::SDlgQmtoInviteComment() : kit::SHostWnd(u"LAYOUTGLOBAL:XML_DLG_QMTO_INVITE_COMMENT") {}

SDlgQmtoInviteComment::~SDlgQmtoInviteComment() {
  ownerHook_.Unhook();
  if (g_dialog == this) g_dialog = nullptr;
}

void SDlgQmtoInviteComment::SetTexts(const std::u16string& first, const std::u16string& second) {
  first_ = first;
  second_ = second;
}

// The window is not made by the system's dialog manager, so WM_INITDIALOG is sent by hand, before
// showing, and any widening happens unseen.
bool SDlgQmtoInviteComment::CreateAndShow(HWND owner) {
  if (!m_hWnd && !Create(owner, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) return false;
  SendMessage(WM_INITDIALOG);
  ShowWindow(SW_SHOWNOACTIVATE);
  return true;
}

// 194 and 195 both give 0; 196 gives 1 and 200 gives 5.
int SDlgQmtoInviteComment::WideningFor(int width) { return width > kNameWidth ? width - kNameSlack : 0; }

void SDlgQmtoInviteComment::OnInitDialog() {
  text_ = FindChildByName(names::WidgetNames.txt_tip1);
  if (text_) {
    const SIZE extent = MeasureWindowText(text_, second_);
    // The layout holds a name kNameWidth wide; a wider one grows the window
    // to the left, its right edge kept.
    if (const int grow = WideningFor(extent.cx)) {
      // Growing by 5, a window from 100 to 400 becomes 95 to 400.
      RECT rc;
      ::GetWindowRect(m_hWnd, &rc);
      ::SetWindowPos(m_hWnd, nullptr, rc.left - grow, rc.top, rc.right - rc.left + grow, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    text_->SetWindowText(second_);
  }
  ForceForegroundWindow(m_hWnd);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Drops the previous hook first, so one owner at most is followed, and repositions at once rather
// than waiting for its next move.
void SDlgQmtoInviteComment::FollowOwner(HWND owner) {
  ownerHook_.Unhook();
  if (!owner) return;
  ownerHook_.Hook(owner, [this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_WINDOWPOSCHANGED) Reposition();
    return 1;
  });
  Reposition();
}

void SDlgQmtoInviteComment::Reposition() {
  HWND owner = ownerHook_.GetHookedWindow();
  if (!owner || !::IsWindow(owner) || !IsWindow()) return;
  RECT mine, theirs;
  ::GetWindowRect(m_hWnd, &mine);
  ::GetWindowRect(owner, &theirs);
  // At scale 100, an owner ending at (1000, 800) puts this window's corner at (978, 750); a 300 by
  // 200 window then starts at (678, 550).
  const int right = theirs.right - ScaleByPercent(kRightOffset, GetScale());
  const int bottom = theirs.bottom - ScaleByPercent(kBottomOffset, GetScale());
  ::SetWindowPos(m_hWnd, nullptr, right - (mine.right - mine.left), bottom - (mine.bottom - mine.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// DestroyWindow comes last because it can lead to OnFinalMessage and delete this object; no member
// may be used after it.
void SDlgQmtoInviteComment::OnCloseButton() {
  g_closedByUser = true;
  FollowOwner(nullptr);
  DestroyWindow();
}

BOOL SDlgQmtoInviteComment::_HandleEvent(kit::EventArgs* evt) {
  if (evt->GetID() != kit::EVT_CMD) return kit::SHostWnd::_HandleEvent(evt);
  if (evt->idFrom == IDCLOSE) return OnCloseButton(), TRUE;
  if (evt->idFrom == IDOK) return TRUE;  // the stars: nothing more
  return kit::SHostWnd::_HandleEvent(evt);
}

BOOL SDlgQmtoInviteComment::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result,
                                                 DWORD msgMapID) {
  const BOOL saved = handled_;
  if (msg == WM_INITDIALOG) {
    OnInitDialog();
    result = TRUE;
    handled_ = saved;
    return TRUE;
  }
  // Unhooks on every route to destruction, not just the close button, so the owner's hook does not
  // call into a dying window.
  if (msg == WM_DESTROY) FollowOwner(nullptr);
  handled_ = saved;
  if (ProcessDpiMessage(hWnd, msg, wp, lp, result)) return TRUE;
  return kit::SHostWnd::ProcessWindowMessage(hWnd, msg, wp, lp, result, msgMapID);
}

// Matches the new in GetInviteCommentDlg. Callers must not keep the pointer past this point.
void SDlgQmtoInviteComment::OnFinalMessage(HWND) { delete this; }
