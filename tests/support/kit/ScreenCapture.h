// What a window looks like on the screen (menus, translucent windows and
// the shell's tray draw there, not through the kit's render target).
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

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

// Runs open, which opens a real popup menu and returns when it closes; once
// the menu shows, its command ids go to ids and the item with the command id
// is clicked with the real mouse (shot, when given, gets the open menu
// first). False when no menu showed or it had no such item (id 0: none);
// the menu is then closed without a choice.
bool ChooseInMenuOpenedBy(const std::function<void()>& open, UINT id, std::vector<UINT>* ids = nullptr,
                          kit::SBitmapPtr* shot = nullptr);
