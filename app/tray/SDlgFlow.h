// SDlgFlow: the floating ball, a small top-most tool window ("LAYOUT:XML_FLOW")
// that starts near the right edge of the first monitor, docks at the left or
// right edge of the desktop when dragged there (sliding almost out of sight,
// and back while the cursor is over it) and offers a menu to hide itself,
// open the main window or exit. Closing it from its system menu only hides it.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "app/tray/FlowDocking.h"
#include "controls/dialogs/SDlgBaseWnd.h"

// The ball's window base.
using SDlgFlowBase = SDlgBaseWnd;

class SDlgFlow : public SDlgFlowBase {
 public:
  static constexpr UINT_PTR kDockTimer = 3;
  static constexpr UINT kDockPeriodMs = 10;
  // Menu commands.
  static constexpr UINT kCmdHide = 45;
  static constexpr UINT kCmdOpenMain = 46;
  static constexpr UINT kCmdExit = 47;

  SDlgFlow();
  ~SDlgFlow() override;

  // true: shown without a taskbar button, top-most; false: hidden.
  void ShowFlow(bool show);
  // The main window the menu commands act on; without one they do nothing.
  void SetMainWindow(HWND main) { main_ = main; }
  HWND GetMainWindow() const { return main_; }
  flow::Span GetSpan() const { return span_; }

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override { return SDlgFlowBase::_HandleEvent(evt); }

  // The monitors' work areas in enumeration order; tests give their own.
  using MonitorSource = std::function<std::vector<flow::Rect>()>;
  static MonitorSource SetMonitorSourceForTesting(MonitorSource source);

 private:
  void PlaceOnDesktop();
  void OnDockTimer();
  void ShowContextMenu();
  void OnMenuCommand(UINT id);

  flow::Span span_;
  HWND main_ = nullptr;
};

// The floating ball, made, initialised and shown on the first call.
SDlgFlow* GetFlowDlg();
// Shut-down's end of it (never static destruction: it calls Win32).
void DestroyFlowDlg();
