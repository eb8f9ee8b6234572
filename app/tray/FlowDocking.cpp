/*
 * Computes the ball's positions from numbers alone, keeping no state: the caller passes in the
 * current left edge and gets the next one back.
 */
#include "app/tray/FlowDocking.h"

#include <algorithm>

namespace flow {

Span SpanOfWorkAreas(const std::vector<Rect>& workAreas) {
  Span span;
  for (const Rect& area : workAreas) {
    span.left = std::min(span.left, area.left);
    span.right = std::max(span.right, area.right);
  }
  return span;
}

Point FirstPlacement(const std::vector<Rect>& workAreas, int width) {
  if (workAreas.empty()) return {};
  const Rect& first = workAreas.front();
  return {first.right - width - 10, first.top + 60};
}

int DockStep(int x, int width, Span span, bool cursorInside, bool leftButtonHeld) {
  if (leftButtonHeld) return x;
  const int l = span.left, r = span.right;
  // A ball already docked still passes this test, so hovering can bring it back. With left 0 and
  // width 60, -48 goes to -50, not -53, and rests there; under the cursor, -50 goes to -45.
  if (x < l + kDockZone) {
    if (cursorInside) return std::min(x + kStep, l);
    // Clamped, so the last step does not overshoot and jump back.
    return std::max(x - kStep, l + kVisibleWhenDocked - width);
  }
  if (r - width - x < kVisibleWhenDocked) {
    if (cursorInside) return std::max(x - kStep, r - width);
    return std::min(x + kStep, r - kVisibleWhenDocked);
  }
  return x;
}

}  // namespace flow
