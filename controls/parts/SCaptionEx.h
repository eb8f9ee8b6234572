// A caption element with three modes: 1 (the default) is the kit's caption
// (dragging moves the host window, a double-click maximises or restores it);
// 0 drags this element inside its parent; any other mode swallows the
// presses, moves and double-clicks with no effect.
#pragma once

#include "platform/kit/Controls.h"

class SCaptionEx : public kit::SCaption {
  KIT_CLASS_NAME(SCaptionEx, kit::SCaption, u"captionex")
 public:
  SCaptionEx& SetMode(int mode);
  int GetMode() const { return mode_; }

 protected:
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonDblClk(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;

 private:
  int mode_ = 1;
  bool dragging_ = false;
  POINT last_{0, 0};
};
