/*
 * Forwards mouse events to the kit's caption in mode 1 and runs its own drag in mode 0. The press
 * records a point, each move shifts the element by the distance from it, and the release ends the
 * drag.
 */
#include "controls/parts/SCaptionEx.h"

SCaptionEx& SCaptionEx::SetMode(int mode) {
  mode_ = mode;
  // Without this, a later return to mode 0 could resume an old drag from a stale point.
  dragging_ = false;
  return *this;
}

void SCaptionEx::OnLButtonDown(UINT flags, POINT pt) {
  if (mode_ == 1) return SCaption::OnLButtonDown(flags, pt);
  if (mode_ != 0) return;
  dragging_ = true;
  last_ = pt;
  SetCapture();  // the element keeps the drag when the mouse leaves it
}

void SCaptionEx::OnLButtonDblClk(UINT flags, POINT pt) {
  if (mode_ == 1) SCaption::OnLButtonDblClk(flags, pt);
}

void SCaptionEx::OnMouseMove(UINT flags, POINT pt) {
  if (mode_ == 1) return SCaption::OnMouseMove(flags, pt);
  if (mode_ != 0 || !dragging_) return;
  kit::CRect rc = GetWindowRect();
  rc.Offset(pt.x - last_.x, pt.y - last_.y);
  Move(rc);
  // Each move adds only its own step: from (10,10) to (15,12) shifts by 5 and 2.
  last_ = pt;
  if (kit::SWindow* parent = GetParent()) parent->Invalidate();
}

void SCaptionEx::OnLButtonUp(UINT flags, POINT pt) {
  if (mode_ == 1) return SCaption::OnLButtonUp(flags, pt);
  if (mode_ != 0) return;
  dragging_ = false;
  ReleaseCapture();
}
