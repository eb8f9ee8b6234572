// The mask a modal dialog lays over its parent: its rectangle, asked of the
// parent with message 1175, and the timer that keeps it on the parent.
#pragma once

#include <windows.h>

constexpr UINT kMsgMaskShape = 1175;
constexpr UINT_PTR kMaskTimerId = 2022072717;
constexpr UINT kMaskTimerPeriod = 500;

// The reply record of message 1175 (wParam: bool* answered, lParam: this).
struct MaskShapeInfo {
  int roundWidth = -1;
  int roundHeight = -1;
  bool hasMargins = false;
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};

// The mask's screen rectangle for parent; round receives the reply's
// round-corner pair (-1, -1 when none).
RECT ComputeMaskRect(HWND parent, POINT& round);
