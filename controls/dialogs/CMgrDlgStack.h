// The stack of open modal dialogs, oldest first. While any dialog is open the
// registered top windows (the main window, the tray's message window) are
// disabled. The stack chooses the parent of every new dialog, and popping a
// dialog closes the dialogs opened above it (pop mode 0) or only removes it
// (mode 1). User-interface thread only.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "controls/dialogs/IDlgRecall.h"

class CMgrDlgStack {
 public:
  // Made on first use and never deleted (it holds no Win32 object).
  static CMgrDlgStack& GetInstance();

  int PushDialog(IDlgRecall* dialog);  // 101
  int PopDialog(IDlgRecall* dialog);   // 100
  int PopDialogWithMode(IDlgRecall* dialog, int mode);
  // 100 when none is open, else 101 after closing all, topmost first.
  int CloseAll();
  bool IsEmpty() const { return dialogs_.empty(); }
  int GetCount() const { return int(dialogs_.size()); }
  bool Contains(const IDlgRecall* dialog) const;

  void AddTopWindow(HWND window, bool append);
  void RemoveTopWindow(HWND window);
  int EnableTopWindows(bool enable);

  // The topmost open dialog that is visible and not minimised, else the last
  // such top window, else the desktop window.
  HWND GetParentWnd() const;

  // The window an open dialog's mask lies over, until the dialog leaves.
  void SetCoveredWindow(IDlgRecall* dialog, HWND window);
  // Whether the mask of an open dialog lies over the window: a dialog
  // opened over it then (one opened while that dialog initialises, before
  // it shows) needs no mask of its own, and its end gives the window
  // neither input nor the front.
  bool IsCovered(HWND window) const;
  // The topmost open dialog's window when it is shown, else null.
  HWND GetShownTop() const;

  int GetPopMode() const { return popMode_; }
  void SetPopMode(int mode) { popMode_ = mode; }

 private:
  CMgrDlgStack() = default;
  int popMode_ = 0;
  std::vector<IDlgRecall*> dialogs_;
  std::vector<HWND> topWindows_;
  std::vector<std::pair<IDlgRecall*, HWND>> covered_;
};
