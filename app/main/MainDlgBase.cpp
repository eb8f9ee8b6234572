/*
 * Puts the main-thread dispatcher ahead of the host window's own message handling. WM_INITDIALOG
 * flushes the pending tasks and still goes on to the base, while a task message stops here once
 * the dispatcher has handled it.
 */
#include "app/main/MainDlgBase.h"

#include <algorithm>

#include "foundation/dispatch/MainThreadDispatcher.h"

BOOL MainHostWnd::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                       DWORD msgMapID) {
  if (uMsg == WM_INITDIALOG) CMainThreadDispatcher::GetInstance().FlushPending();
  if (uMsg == kMainThreadTaskMessage || uMsg == WM_NCDESTROY) {
    if (CMainThreadDispatcher::GetInstance().HandleMessage(hWnd, uMsg, wParam, lParam, &lResult)) return TRUE;
  }
  return SHostWnd::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID);
}

void MainHostWnd::AddPart(kit::SWindow* part) {
  // Null and repeated parts are dropped, so each is listed once.
  if (part && std::find(parts_.begin(), parts_.end(), part) == parts_.end()) parts_.push_back(part);
}
