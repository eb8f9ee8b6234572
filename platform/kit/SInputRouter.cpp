/*
 * Holds hover and capture as SWND handles and has the owner resolve them to elements when a
 * message arrives, so a handle that has left the tree resolves to null. A move settles the hover
 * first; then the message goes to the capturing element alone, or climbs from the hit element
 * until one handles it.
 */
#include "platform/kit/SInputRouter.h"

namespace kit {

void SInputRouter::UpdateHover(SWindow* hit) {
  if (hit == &top_ && !topTakesInput_) hit = nullptr;
  SWND now = hit ? hit->GetSwnd() : 0;
  if (now == hover_) return;
  SWindow* old = owner_.LiveElement(hover_);
  // Stored before the messages go out, so a handler asking for the hover gets the new one.
  hover_ = now;
  if (old) old->SSendMessage(WM_MOUSELEAVE);
  if (hit && !hit->IsDisabled(true)) hit->SSendMessage(WM_MOUSEHOVER);
  owner_.OnHoverChanged(hit);
}

void SInputRouter::Route(UINT msg, WPARAM wp, LPARAM lp) {
  POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
  SWindow* captured = owner_.LiveElement(capture_);
  SWindow* hit = top_.SwndFromPoint(pt);
  if (msg == WM_MOUSEMOVE) UpdateHover(captured ? (captured->GetWindowRect().Contains(pt) ? captured : nullptr) : hit);
  // Ends the walk below a top element that takes no input; an item panel forwards its own mouse
  // messages here and would otherwise get them back.
  SWindow* stop = topTakesInput_ ? nullptr : &top_;
  for (SWindow* w = captured ? captured : hit; w && w != stop; w = captured ? nullptr : w->GetParent()) {
    if (w->IsDisabled(true)) break;
    BOOL handled = FALSE;
    SWND swnd = w->GetSwnd();
    w->SSendMessage(msg, wp, lp, &handled);
    // A handler may have destroyed the element (and its parents' tree).
    if (handled || !owner_.LiveElement(swnd)) break;
  }
}

bool SInputRouter::SendToFocus(SWindow* focused, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (!focused) return false;
  BOOL handled = FALSE;
  LRESULT r = focused->SSendMessage(msg, wp, lp, &handled);
  if (result) *result = r;
  return handled != FALSE;
}

bool SInputRouter::Forget(SWND swnd) {
  if (capture_ == swnd) capture_ = 0;
  if (hover_ != swnd) return false;
  hover_ = 0;
  return true;
}

}  // namespace kit
