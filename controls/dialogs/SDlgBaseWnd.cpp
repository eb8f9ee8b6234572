#include "controls/dialogs/SDlgBaseWnd.h"

#include "foundation/dispatch/MainThreadDispatcher.h"

SDlgBaseWnd::SDlgBaseWnd(const char16_t* layoutId) : SHostWnd(layoutId), support_(*this) {}

SDlgBaseWnd::~SDlgBaseWnd() = default;

BOOL SDlgBaseWnd::InitFromXml(pugi::xml_node node) {
  support_.LoadThemeStyle(node);
  return SHostWnd::InitFromXml(node);
}

BOOL SDlgBaseWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  CMainThreadDispatcher& dispatcher = CMainThreadDispatcher::GetInstance();
  if (msg == WM_INITDIALOG) dispatcher.FlushPending();
  if (msg == kMainThreadTaskMessage) {
    dispatcher.HandleMessage(hWnd, msg, wp, lp);
    result = 0;
    return TRUE;
  }
  // A destroyed target is forgotten, so later tasks wait instead of being
  // posted to a window that is gone.
  if (msg == WM_NCDESTROY) dispatcher.HandleMessage(hWnd, msg, wp, lp);
  return support_.ProcessMessage(
      msg, wp, lp, result, [&] { return SHostWnd::ProcessWindowMessage(hWnd, msg, wp, lp, result, id); },
      [&] { return ProcessDpiMessage(hWnd, msg, wp, lp, result); });
}
