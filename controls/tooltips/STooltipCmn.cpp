/*
 * Makes the default tip window, keeps it within the monitor and ends its object with the window.
 * While CreateDefault runs, a flag of this thread tells ToolTipFactory to give the new window no
 * manager, which would otherwise make a default of its own.
 */
#include "controls/tooltips/STooltipCmn.h"

#include "names/ResourceNames.h"

namespace {
bool& CreatingDefault() {
  static thread_local bool creating = false;
  return creating;
}
}  // namespace

STooltipCmn::STooltipCmn() : STooltipWnd(names::ResourceNames.LAYOUTGLOBAL.dlg_tooltip, 300) {}

bool STooltipCmn::IsCreatingDefault() { return CreatingDefault(); }

bool STooltipCmn::CreateDefault() {
  bool saved = CreatingDefault();
  CreatingDefault() = true;
  bool made = CreateTipWindow();
  CreatingDefault() = saved;
  // Set only after the attempt, so a final message during a failed creation does not delete the
  // object under its caller.
  made_ = made;
  if (made) ::SetWindowTextW(m_hWnd, kDefaultTooltipTitle);
  return made;
}

void STooltipCmn::PlaceWaiting(POINT pt) {
  ::SetWindowPos(m_hWnd, nullptr, pt.x, pt.y + 24, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

RECT STooltipCmn::PlaceShown(const RECT& sized) {
  RECT rc = sized;
  MONITORINFO mi{sizeof(mi)};
  if (GetMonitorInfoW(MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi)) {
    // The monitor, not its work area; the left and top edges are not tested.
    if (rc.right > mi.rcMonitor.right) OffsetRect(&rc, mi.rcMonitor.right - rc.right, 0);
    // A bottom of 1100 on a monitor ending at 1080 moves the tip up by 20.
    if (rc.bottom > mi.rcMonitor.bottom) OffsetRect(&rc, 0, mi.rcMonitor.bottom - rc.bottom);
  }
  return rc;
}

void STooltipCmn::OnFinalMessage(HWND) {
  if (made_) delete this;
}
