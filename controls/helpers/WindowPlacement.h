// Showing, switching to and placing windows (the controls' side; the
// foundation's window helpers raise and find windows).
#pragma once

#include <windows.h>

// Shows the window and switches to it (as alt-tab would); returns 1.
int ShowAndSwitchToWindow(HWND hwnd);
// Moves rc inside bounds keeping its size; false (rc unchanged) when it is
// wider or taller than bounds or either is missing.
bool MoveRectInside(RECT* rc, const RECT* bounds);
