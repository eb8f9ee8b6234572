/*
 * Runs the tray icon's hidden window, from creation to self-deletion. Icon callbacks and menu
 * commands go to the main window's message map first, and the tray acts only on what that map
 * leaves unhandled. The menu's commands come back to this same window as WM_COMMAND and take the
 * same path. Detach cuts the links to host and icon while the window lives on, so code here must
 * accept null for both.
 */
#include "controls/widgets/CShellNotifyHwnd2.h"

#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/widgets/SShellNotifyIcon.h"
#include "foundation/window/WindowHelpers.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHostWnd.h"

namespace {
std::u16string Text(const char16_t* name) {
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  // Without an application object there is no string table, so the entry text is empty.
  return app ? app->ResolveText(std::u16string(u"@string/") + name) : std::u16string();
}
}  // namespace

CShellNotifyHwnd2::CShellNotifyHwnd2(kit::ISwndContainer* host, SShellNotifyIcon* icon)
    : host_(host), icon_(icon), taskbarCreated_(RegisterWindowMessageW(u"TaskbarCreated")) {}

CShellNotifyHwnd2* CShellNotifyHwnd2::Make(kit::ISwndContainer* host, SShellNotifyIcon* icon) {
  auto* wnd = new CShellNotifyHwnd2(host, icon);
  if (!wnd->Create(u"shell_nofity_msg_windows", 0, WS_EX_LEFT, 0, 0, 0, 0, HWND_MESSAGE)) {
    delete wnd;
    return nullptr;
  }
  // Registered only once the handle exists; the WM_CLOSE branch takes it off the stack again.
  CMgrDlgStack::GetInstance().AddTopWindow(wnd->m_hWnd, false);
  return wnd;
}

void CShellNotifyHwnd2::Detach() {
  icon_ = nullptr;
  host_ = nullptr;
}

// The object was made with new in Make and nobody else frees it, so no member may be touched after
// this.
void CShellNotifyHwnd2::OnFinalMessage(HWND) { delete this; }

HWND CShellNotifyHwnd2::MainWindow() const { return host_ ? host_->GetHostHwnd() : nullptr; }

BOOL CShellNotifyHwnd2::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                             DWORD) {
  // The number is known only at run time, so it is compared with a member and not with a constant.
  if (uMsg == taskbarCreated_) {
    if (icon_) icon_->ReAddIcon();
    lResult = 0;
    return TRUE;
  }
  if (uMsg == WM_TIMER && wParam == SShellNotifyIcon::kFrameTimer) {
    // A tick that arrives after Detach is swallowed.
    if (icon_) icon_->NextFrame();
    return TRUE;
  }
  if (uMsg == WM_CLOSE) {
    // Leaves the stack while the handle is still valid. Destroying the window can end in
    // OnFinalMessage, so nothing after it uses a member.
    CMgrDlgStack::GetInstance().RemoveTopWindow(hWnd);
    ::DestroyWindow(hWnd);
    lResult = 0;
    return TRUE;
  }
  if (uMsg != SShellNotifyIcon::kCallbackMessage && uMsg != WM_COMMAND) return FALSE;
  if (OfferToMainWindow(uMsg, wParam, lParam, lResult)) return TRUE;
  if (uMsg == SShellNotifyIcon::kCallbackMessage) {
    OnIconCallback(UINT(lParam));
    lResult = 0;
    return TRUE;
  }
  if (wParam == kCmdShowFloat) {
    // The main window leaves its ball to the tray, which offered it.
    ShowFloatWindow();
    lResult = 0;
    return TRUE;
  }
  return FALSE;
}

HWND CShellNotifyHwnd2::FloatWindow() const {
  auto* holder = dynamic_cast<IFloatWindowHolder*>(host_);
  HWND flow = holder ? holder->GetFloatWindow() : nullptr;
  // The handle belongs to the host and may be stale, hence the IsWindow test.
  return flow && ::IsWindow(flow) ? flow : nullptr;
}

void CShellNotifyHwnd2::ShowFloatWindow() {
  HWND flow = FloatWindow();
  if (!flow) return;
  ::ShowWindow(flow, SW_SHOWNOACTIVATE);
  ::SetWindowPos(flow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOOWNERZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool CShellNotifyHwnd2::OfferToMainWindow(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  auto* main = dynamic_cast<kit::SHostWnd*>(host_);
  if (!main || !main->IsWindow()) return false;
  // As the kit's window procedure does: the map's flag is the map's own.
  BOOL saved = main->IsMsgHandled();
  BOOL handled = main->ProcessWindowMessage(main->m_hWnd, msg, wp, lp, result, 0);
  main->SetMsgHandled(saved);
  return handled != FALSE;
}

void CShellNotifyHwnd2::OnIconCallback(UINT mouseMsg) {
  if (!CMgrDlgStack::GetInstance().IsEmpty()) return;
  if (mouseMsg == WM_LBUTTONDOWN) {
    if (HWND main = MainWindow()) BringWindowToFront(main, HWND_TOP);
  } else if (mouseMsg == WM_RBUTTONDOWN) {
    ShowTrayMenu();
  }
}

void CShellNotifyHwnd2::AppendTrayEntries(kit::SMenu& menu, bool mainVisible, bool floatHidden) {
  if (mainVisible)
    menu.AppendMenu(MF_STRING, kCmdHideMain, Text(u"tray_hide_main"));
  else
    menu.AppendMenu(MF_STRING, kCmdShowMain, Text(u"tray_show_main"));
  // A visible main window with a hidden ball gives the entries 41 and 44; a hidden main window
  // with no ball gives only 42.
  if (floatHidden) menu.AppendMenu(MF_STRING, kCmdShowFloat, Text(u"tray_show_float"));
}

void CShellNotifyHwnd2::ShowTrayMenu() {
  if (!icon_ || icon_->GetMenuMode() == SShellNotifyIcon::kMenuNone) return;
  POINT pt{};
  GetCursorPos(&pt);
  if (icon_->GetMenuMode() == SShellNotifyIcon::kMenuClassic) {
    kit::SMenu menu;
    if (!menu.LoadMenu(icon_->GetMenuResource())) return;
    // The owner must be in the foreground, or the menu would stay open when the user clicks
    // elsewhere.
    SetForegroundWindow(m_hWnd);
    menu.TrackPopupMenu(0, pt.x, pt.y, m_hWnd);
    return;
  }
  kit::SMenuEx menu;
  if (!menu.LoadMenu(icon_->GetMenuResource())) return;
  // After Detach the menu has just its resource entries and the exit command.
  if (HWND main = MainWindow()) {
    HWND flow = FloatWindow();
    AppendTrayEntries(menu, IsWindowVisible(main) != FALSE, flow && !IsWindowVisible(flow));
  }
  menu.AppendMenu(MF_STRING, kCmdExit, Text(u"tray_exit"));
  SetForegroundWindow(m_hWnd);
  menu.TrackPopupMenu(0, pt.x, pt.y, m_hWnd, 100);
}
