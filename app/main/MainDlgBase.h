// The main window's base. Until the dialog bases land it is the kit's host
// window with the two duties the window base has for the main window: it
// hands message 31027 to the main-thread dispatcher (whose queue it flushes
// at WM_INITDIALOG) and keeps the registered part windows. Swapping in the
// dialog base is the one line of MainDlgBase.
#pragma once

#include <vector>

#include "platform/kit/SHostWnd.h"

class MainHostWnd : public kit::SHostWnd {
 public:
  using SHostWnd::SHostWnd;
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD msgMapID = 0) override;
  void AddPart(kit::SWindow* part);
  const std::vector<kit::SWindow*>& GetParts() const { return parts_; }

 private:
  std::vector<kit::SWindow*> parts_;
};

using MainDlgBase = MainHostWnd;
