/*
 * Feeds a host window's messages to the shared support object, passing the kit's map and the DPI
 * handler as callbacks so that object decides when each runs.
 */
#include "controls/dialogs/SDlgBaseWnd.h"

#include "foundation/dispatch/MainThreadDispatcher.h"

SDlgBaseWnd::SDlgBaseWnd(const char16_t* layoutId) : SHostWnd(layoutId), support_(*this) {}

SDlgBaseWnd::~SDlgBaseWnd() = default;

BOOL SDlgBaseWnd::InitFromXml(pugi::xml_node node) {
  support_.LoadThemeStyle(node);
  return SHostWnd::InitFromXml(node);
}

BOOL SDlgBaseWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  if (msg == WM_INITDIALOG) CMainThreadDispatcher::GetInstance().FlushPending();
  // Taken before the support object sees it, because 31027 lies in the range forwarded to parts,
  // from WM_USER (1024) up to 0xC000 (49152).
  if (msg == kMsgMainThreadTask) {
    CMainThreadDispatcher::GetInstance().HandleMessage(hWnd, msg, wp, lp);
    result = 0;
    return TRUE;
  }
  return support_.ProcessMessage(
      msg, wp, lp, result, [&] { return SHostWnd::ProcessWindowMessage(hWnd, msg, wp, lp, result, id); },
      [&] { return ProcessDpiMessage(hWnd, msg, wp, lp, result); });
}
