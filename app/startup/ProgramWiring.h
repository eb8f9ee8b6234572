// The main window's wiring in the program: the three conversion pages'
// processors, the settings file and the settings dialog. The program and
// the window tests both start from it.
#pragma once

#include "app/main/MainDlgWiring.h"

MainDlgWiring MakeProgramWiring();
