// The main window's base: the window base of the program's windows (theme
// styles, tooltip manager, part forwarding, the dispatcher's 31027).
#pragma once

#include "controls/dialogs/SDlgBaseWnd.h"

using MainDlgBase = SDlgBaseWnd;
