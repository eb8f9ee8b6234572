// Shows a folder in the file explorer, through the shell seam.
#pragma once

#include <windows.h>

#include <string>

// The folder goes to explorer.exe as one quoted argument, so blanks or a
// leading "/" in it cannot split it into switches. False for an empty
// folder or when the shell refuses.
bool OpenFolderInExplorer(HWND owner, const std::u16string& folder);
