/*
 * Brings a window to the user, and fits a rectangle into bounds with one offset per axis.
 */
#include "controls/helpers/WindowPlacement.h"

int ShowAndSwitchToWindow(HWND hwnd) {
  ShowWindow(hwnd, SW_SHOW);
  SwitchToThisWindow(hwnd, TRUE);
  return 1;
}

bool MoveRectInside(RECT* rc, const RECT* bounds) {
  if (!rc || !bounds) return false;
  LONG w = rc->right - rc->left, h = rc->bottom - rc->top;
  if (w > bounds->right - bounds->left || h > bounds->bottom - bounds->top) return false;
  LONG dx = 0, dy = 0;
  // Oversized rectangles are already refused, so one shift per axis is enough: 90..120 within
  // 0..100 gets dx -20 and becomes 70..100.
  if (rc->left < bounds->left) dx = bounds->left - rc->left;
  else if (rc->right > bounds->right) dx = bounds->right - rc->right;
  if (rc->top < bounds->top) dy = bounds->top - rc->top;
  else if (rc->bottom > bounds->bottom) dy = bounds->bottom - rc->bottom;
  OffsetRect(rc, dx, dy);
  return true;
}
