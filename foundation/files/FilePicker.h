// The file and folder pickers the pages use to add input. Both go through
// the picker seam (platform/core/FilePickerSeam.h), return the dialog's
// result and append the chosen file-system paths to a list; a cancelled
// dialog appends nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/core/FilePickerSeam.h"

// filters empty: one filter for every file. The dialog opens in start_folder
// when that is an existing folder.
HRESULT ShowFileOpenDialog(std::vector<std::u16string>& chosen, HWND owner,
                           const std::vector<seams::FilePickerFilter>& filters, bool single_selection,
                           const std::u16string& start_folder);
HRESULT ShowFolderOpenDialog(std::vector<std::u16string>& chosen, HWND owner, bool single_selection,
                             const std::u16string& start_folder);
