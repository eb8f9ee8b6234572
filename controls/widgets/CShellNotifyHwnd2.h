// CShellNotifyHwnd2: the tray icon's message-only window. It receives the
// icon's mouse callbacks (1138), the tray menu's commands, the animation
// timer and "TaskbarCreated". Callbacks and commands are first offered to
// the main window's message map; a left click raises the main window, a
// right click opens the tray menu; both do nothing while a dialog is open.
// "显示悬浮球" (44), which the main window leaves alone, shows its ball again.
// The window is a top window of the dialog stack and deletes itself after
// its WM_CLOSE.
#pragma once

#include <string>

#include "platform/kit/CSimpleWnd.h"
#include "platform/kit/SMenu.h"

namespace kit {
class ISwndContainer;
}
class SShellNotifyIcon;

class CShellNotifyHwnd2 : public kit::CSimpleWnd {
 public:
  // Tray menu commands: the main window carries out 41 to 43, the tray 44.
  static constexpr UINT kCmdHideMain = 41;
  static constexpr UINT kCmdShowMain = 42;
  static constexpr UINT kCmdExit = 43;
  static constexpr UINT kCmdShowFloat = 44;

  // Made with new, created as a message-only window and registered with the
  // dialog stack; null when the window cannot be made.
  static CShellNotifyHwnd2* Make(kit::ISwndContainer* host, SShellNotifyIcon* icon);

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD msgMapID = 0) override;
  // The element is going away: later messages no longer reach it or the host.
  void Detach();
  UINT GetTaskbarCreatedMessage() const { return taskbarCreated_; }

  // The extended tray menu's entries for the main window's state.
  static void AppendTrayEntries(kit::SMenu& menu, bool mainVisible, bool floatHidden);

 protected:
  void OnFinalMessage(HWND hwnd) override;

 private:
  CShellNotifyHwnd2(kit::ISwndContainer* host, SShellNotifyIcon* icon);
  ~CShellNotifyHwnd2() override = default;
  bool OfferToMainWindow(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  void OnIconCallback(UINT mouseMsg);
  void ShowTrayMenu();
  HWND MainWindow() const;
  // The main window's floating ball while it exists, else null.
  HWND FloatWindow() const;
  // Command 44: the ball shown again, top-most.
  void ShowFloatWindow();

  kit::ISwndContainer* host_;
  SShellNotifyIcon* icon_;
  UINT taskbarCreated_;
};
