// Seam for the system's file and folder pickers. The program asks for a
// picker through ShowFilePicker; the real one is the shell's IFileOpenDialog,
// and a test swaps in its own function object, checks what would have been
// asked for and answers with chosen paths or a cancel.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Seams.h"

namespace seams {

struct FilePickerFilter {
  std::u16string name;     // "Excel files"
  std::u16string pattern;  // "*.xlsx;*.xls"
};

struct FilePickerRequest {
  HWND owner = nullptr;
  // FOS_ flags added to the dialog's own default options.
  DWORD extra_options = 0;
  std::vector<FilePickerFilter> filters;
  // Opened in this folder when not empty.
  std::u16string start_folder;
};

// Returns the dialog's result (S_OK when something was chosen) and fills
// chosen with the picked items as file-system paths; a cancel gives
// HRESULT_FROM_WIN32(ERROR_CANCELLED) and nothing chosen.
using FilePickerFn = std::function<HRESULT(const FilePickerRequest& request, std::vector<std::u16string>& chosen)>;

HRESULT ShowFilePicker(const FilePickerRequest& request, std::vector<std::u16string>& chosen);

// Installs a replacement (an empty one restores the real dialog) and returns
// the one it replaced.
FilePickerFn SetFilePickerForTesting(FilePickerFn fn);

using ScopedFilePicker = ScopedSeam<FilePickerFn, &SetFilePickerForTesting>;

}  // namespace seams
