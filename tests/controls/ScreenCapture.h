// What a window looks like on the screen (menus, translucent windows and
// the shell's tray draw there, not through the kit's render target).
#pragma once

#include <windows.h>

#include "platform/kit/Bitmap.h"

// Null when the window is not shown. The part outside the screen is left out.
kit::SBitmapPtr CaptureWindowFromScreen(HWND window);
