// A stand-in for the main window in the tray and floating-ball tests: a
// window on the main window's base (optionally holding a tray element) that
// records the commands and close requests it gets and can hold a floating
// window. As the main window, it leaves "显示悬浮球" (44) to the tray.
#pragma once

#include <string>
#include <vector>

#include "controls/widgets/SShellNotifyIcon.h"
#include "controls/dialogs/SDlgBaseWnd.h"

class MainStandIn : public SDlgBaseWnd, public IFloatWindowHolder {
 public:
  explicit MainStandIn(const char16_t* layout) : SDlgBaseWnd(layout) {}
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD msgMapID = 0) override {
    if (uMsg == WM_COMMAND && HIWORD(wParam) == 0 && LOWORD(wParam) >= 41 && LOWORD(wParam) <= 43) {
      commands.push_back(LOWORD(wParam));
      lResult = 0;
      return TRUE;
    }
    if (uMsg == WM_CLOSE) {
      ++closeRequests;
      lResult = 0;
      return TRUE;
    }
    if (uMsg == taskbarCreated) {  // as the main window does: the tray is back
      if (auto* tray = FindChildByName2<SShellNotifyIcon>(u"tray_ui")) tray->ReAddIcon();
      return TRUE;
    }
    if (uMsg == SShellNotifyIcon::kCallbackMessage) {
      ++callbacks;
      if (eatCallbacks) return TRUE;
    }
    return SDlgBaseWnd::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID);
  }
  HWND GetFloatWindow() const override { return floatWindow; }

  const UINT taskbarCreated = RegisterWindowMessageW(u"TaskbarCreated");
  std::vector<UINT> commands;
  int closeRequests = 0;
  int callbacks = 0;          // icon callbacks offered to this map
  bool eatCallbacks = false;  // the map handles them itself
  HWND floatWindow = nullptr;
};
