// Where the floating ball stands: its first place on the desktop and the
// docking step its 10 ms timer takes at the left and right edges of the
// desktop span. Plain arithmetic on rectangles, so the rules can be checked
// as tables without a window.
#pragma once

#include <vector>

namespace flow {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The leftmost left and rightmost right edge of the work areas; both start
// at 0, so the span always holds 0.
struct Span {
  int left = 0, right = 0;
};
Span SpanOfWorkAreas(const std::vector<Rect>& workAreas);

// The first place: 10 pixels in from the right of the first work area and
// 60 below its top. Without a work area, (0, 0).
struct Point {
  int x = 0, y = 0;
};
Point FirstPlacement(const std::vector<Rect>& workAreas, int width);

// How close the ball must be to an edge to dock, how much stays visible when
// docked, and how far each tick moves it.
constexpr int kDockZone = 20;
constexpr int kVisibleWhenDocked = 10;
constexpr int kStep = 5;

// The ball's next left edge: near the left edge it slides out to the span's
// left while the cursor is over it and back in (kVisibleWhenDocked pixels
// left visible) when it is not; the same mirrored at the right edge. It does
// not move while the left button is held (the ball is being dragged).
int DockStep(int x, int width, Span span, bool cursorInside, bool leftButtonHeld);

}  // namespace flow
