// The default tooltip window of every tooltip manager: a plain framed text
// that waits 300 ms below the mouse and, when shown, stays inside the
// nearest monitor. Made on the heap by its manager; it deletes itself after
// its window's last message.
#pragma once

#include "controls/tooltips/STooltipWnd.h"

class STooltipCmn : public STooltipWnd {
 public:
  STooltipCmn();
  // True while a default tooltip window is being made on this thread, so
  // the factory gives that window no manager (and no default) of its own.
  static bool IsCreatingDefault();
  // Makes the window (hidden); false when it could not be made.
  bool CreateDefault();

 protected:
  void PlaceWaiting(POINT screenPt) override;
  RECT PlaceShown(const RECT& sized) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  bool made_ = false;  // only a made window deletes its object
};

constexpr const char16_t* kDefaultTooltipTitle = u"template_stooltipcmn";
