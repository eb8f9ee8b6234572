// A pop-up menu item chosen as a person chooses it: the menu opened for real
// (a click on its button, say), then a click on the item in the open menu.
#pragma once

#include <windows.h>

#include <functional>

namespace uitest {

// Runs open(), which opens a pop-up menu; once the menu is up, clicks the
// item whose command is id. False when no menu came up or it had no such
// item (the menu is then closed without a choice).
bool ChooseInPopupMenu(const std::function<void()>& open, UINT id);

}  // namespace uitest
