/*
 * Runs the floating ball's window, made on demand as a single shared instance. Creation is
 * followed by WM_INITDIALOG, which places the ball and starts the dock timer, and then by the
 * first show. From then on ProcessWindowMessage drives everything: timer ticks move the ball by
 * the rules in FlowDocking, a right click opens the menu, and the menu's commands act on the ball
 * or the main window. Messages it does not take go on to the base class.
 */
#include "app/tray/SDlgFlow.h"

#include <shobjidl.h>

#include "foundation/window/WindowHelpers.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SMenu.h"

namespace {

// Allocated once and never deleted, so no destructor runs for it at exit. An empty function means
// the real monitors are asked.
SDlgFlow::MonitorSource& MonitorOverride() {
  static auto* source = new SDlgFlow::MonitorSource();
  return *source;
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // cbSize must be set before this call or it fails. A monitor that fails is left out, and
  // returning TRUE keeps the enumeration going.
  if (GetMonitorInfoW(monitor, &info)) {
    const RECT& w = info.rcWork;
    reinterpret_cast<std::vector<flow::Rect>*>(param)->push_back({w.left, w.top, w.right, w.bottom});
  }
  return TRUE;
}

std::vector<flow::Rect> WorkAreas() {
  if (MonitorOverride()) return MonitorOverride()();
  std::vector<flow::Rect> areas;
  EnumDisplayMonitors(nullptr, nullptr, &AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

std::u16string Text(const char16_t* name) {
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  return app ? app->ResolveText(std::u16string(u"@string/") + name) : std::u16string();
}

// A tool window has no button anyway; this also covers a shell that shows one.
void RemoveTaskbarButton(HWND hwnd) {
  // Needs COM initialised on this thread; if the object cannot be made, the taskbar is left as it
  // is. HrInit has to succeed before DeleteTab may be used.
  ITaskbarList* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
                              reinterpret_cast<void**>(&list))) ||
      !list)
    return;
  if (SUCCEEDED(list->HrInit())) list->DeleteTab(hwnd);
  list->Release();
}

// Returns a reference to the pointer itself, so GetFlowDlg and DestroyFlowDlg can both change the
// one shared instance.
SDlgFlow*& FlowInstance() {
  static SDlgFlow* flow = nullptr;
  return flow;
}

}  // namespace

SDlgFlow::SDlgFlow() : SDlgFlowBase(u"LAYOUT:XML_FLOW") {}

SDlgFlow::~SDlgFlow() = default;

SDlgFlow::MonitorSource SDlgFlow::SetMonitorSourceForTesting(MonitorSource source) {
  MonitorSource old = std::move(MonitorOverride());
  MonitorOverride() = std::move(source);
  return old;
}

void SDlgFlow::ShowFlow(bool show) {
  if (!show) {
    ShowWindow(SW_HIDE);
    return;
  }
  ShowWindow(SW_SHOW);
  // Comes after the show, since showing a window is what can add its button.
  RemoveTaskbarButton(m_hWnd);
  SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOOWNERZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void SDlgFlow::PlaceOnDesktop() {
  std::vector<flow::Rect> areas = WorkAreas();
  // Kept for the timer, which uses this span on each tick without asking for the monitors again.
  span_ = flow::SpanOfWorkAreas(areas);
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  // With no work areas the ball stays where it was created, but the timer still starts.
  if (!areas.empty()) {
    flow::Point at = flow::FirstPlacement(areas, rc.right - rc.left);
    SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SetTimer(m_hWnd, kDockTimer, kDockPeriodMs, nullptr);
}

void SDlgFlow::OnDockTimer() {
  // A negative result means the button is down. Returning here is why DockStep below is told that
  // the button is not held.
  if (GetKeyState(VK_LBUTTON) < 0) return;  // being dragged
  RECT rc{};
  POINT cursor{};
  GetWindowRect(m_hWnd, &rc);
  GetCursorPos(&cursor);
  int x = flow::DockStep(rc.left, rc.right - rc.left, span_, PtInRect(&rc, cursor) != FALSE, false);
  // A ball at rest yields its own position, so most ticks of an undisturbed ball end without a
  // SetWindowPos call.
  if (x != rc.left) SetWindowPos(m_hWnd, nullptr, x, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SDlgFlow::ShowContextMenu() {
  kit::SMenuEx menu;
  if (!menu.LoadMenu(std::u16string(u"SMENUEX:XML_MENU_PAGE"))) return;
  // Each entry with its frame of the menu's icon skin.
  const struct {
    UINT id;
    const char16_t* text;
    int icon;
  } entries[] = {{kCmdHide, u"flow_hide", 0}, {kCmdOpenMain, u"flow_open_main", 1}, {kCmdExit, u"flow_exit", 2}};
  for (const auto& entry : entries) {
    menu.AppendMenu(MF_STRING, entry.id, Text(entry.text));
    menu.SetItemIcon(entry.id, entry.icon);
  }
  POINT pt{};
  GetCursorPos(&pt);
  menu.TrackPopupMenu(0, pt.x, pt.y, m_hWnd, 100);
}

void SDlgFlow::OnMenuCommand(UINT id) {
  // The handle may outlive its window, so it is checked on every command. The check comes first
  // and so covers hiding as well.
  if (!main_ || !::IsWindow(main_)) return;
  if (id == kCmdHide)
    ShowFlow(false);
  else if (id == kCmdOpenMain)
    BringWindowToFront(main_, HWND_TOP);
  else if (id == kCmdExit)
    PostMessageW(main_, WM_CLOSE, 0, 0);  // the main window asks first
}

BOOL SDlgFlow::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                    DWORD msgMapID) {
  switch (uMsg) {
    case WM_INITDIALOG:
      PlaceOnDesktop();
      lResult = 1;
      return TRUE;
    case WM_TIMER:
      if (wParam != kDockTimer) break;
      OnDockTimer();
      lResult = 0;
      return TRUE;
    case WM_LBUTTONDBLCLK:
      lResult = 0;
      return TRUE;
    case WM_RBUTTONUP:
      ShowContextMenu();
      lResult = 0;
      return TRUE;
    case WM_COMMAND:
      // The high word is 0 for a menu choice; accelerators and most control notifications carry
      // another value and go to the base.
      if (HIWORD(wParam) != 0) break;
      OnMenuCommand(LOWORD(wParam));
      lResult = 0;
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam itself, so they are masked off: 0xF063 becomes
      // 0xF060, which is SC_CLOSE.
      if ((wParam & 0xFFF0) != SC_CLOSE) break;
      ShowFlow(false);
      lResult = 0;
      return TRUE;
  }
  return SDlgFlowBase::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID);
}

SDlgFlow* GetFlowDlg() {
  SDlgFlow*& flow = FlowInstance();
  if (flow) return flow;
  flow = new SDlgFlow();
  // On failure the shared pointer goes back to null, so the next call tries again.
  if (!flow->Create(nullptr, 0, WS_EX_TOOLWINDOW, 0, 0, 0, 0)) {
    delete flow;
    flow = nullptr;
    return nullptr;
  }
  // Sent before the show, so that the ball is already in place when it first appears.
  flow->SendMessage(WM_INITDIALOG);
  flow->ShowFlow(true);
  return flow;
}

// Pointers obtained earlier from GetFlowDlg are dangling after this. Calling it with no ball is
// harmless, and a later GetFlowDlg makes a new one.
void DestroyFlowDlg() {
  delete FlowInstance();
  FlowInstance() = nullptr;
}
