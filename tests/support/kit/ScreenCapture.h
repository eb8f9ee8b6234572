// What a window looks like on the screen (menus, translucent windows and
// the shell's tray draw there, not through the kit's render target).
#pragma once

#include <windows.h>

#include <functional>

#include "platform/kit/Bitmap.h"

// That part of the screen (clipped to it); null when nothing is left.
kit::SBitmapPtr CaptureScreenRect(RECT rc);
// Null when the window is not shown. The part outside the screen is left out.
kit::SBitmapPtr CaptureWindowFromScreen(HWND window);

// Runs open, which opens a real popup menu and returns when it closes; the
// menu is captured once it shows and then closed without a choice (or
// closed after 5 s). With around, the capture spans that window as well, so
// the menu shows where the user sees it. Null when no menu showed.
kit::SBitmapPtr CaptureMenuOpenedBy(const std::function<void()>& open, HWND around = nullptr);
