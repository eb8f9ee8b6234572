// The mouse side of anything that hosts elements (a host window, a list's
// item panel): which element is hovered and which holds the capture, and the
// walk of a mouse message from the capture, else from the element under the
// point up its parents, until one takes it. Disabled elements take nothing.
#pragma once

#include <windows.h>

#include "platform/kit/SWindow.h"

namespace kit {

class IInputRouterOwner {
 public:
  virtual ~IInputRouterOwner() = default;
  // The element while it still belongs to the owner's tree, else null.
  virtual SWindow* LiveElement(SWND swnd) = 0;
  // The hovered element changed (null: none).
  virtual void OnHoverChanged(SWindow* hovered) {}
};

class SInputRouter {
 public:
  // top: the tree's top element. An item panel is not an input target of its
  // own (its row click is its business), so it passes topTakesInput false.
  SInputRouter(IInputRouterOwner& owner, SWindow& top, bool topTakesInput)
      : owner_(owner), top_(top), topTakesInput_(topTakesInput) {}

  SWND GetCapture() const { return capture_; }
  SWND SetCapture(SWND swnd) {
    SWND old = capture_;
    capture_ = swnd;
    return old;
  }
  SWND GetHover() const { return hover_; }

  // Moves the hover to hit, telling the old and the new element.
  void UpdateHover(SWindow* hit);
  // A mouse message with a client point in lp: a move updates the hover
  // first (while an element holds the capture only it can be hovered).
  void Route(UINT msg, WPARAM wp, LPARAM lp);
  // A key or character message to the focused element; true when taken.
  static bool SendToFocus(SWindow* focused, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result = nullptr);
  // An element went away: true when it was the hovered one.
  bool Forget(SWND swnd);

 private:
  IInputRouterOwner& owner_;
  SWindow& top_;
  bool topTakesInput_;
  SWND capture_ = 0, hover_ = 0;
};

}  // namespace kit
