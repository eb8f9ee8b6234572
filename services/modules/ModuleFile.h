// Where the program finds the maker's modules and how it reaches their
// exports. Modules are loaded by full path from the program's own folder,
// never through the search order, so a DLL planted in the current folder or
// on the path is not picked up in their place.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The running program's folder + file_name.
std::u16string ProgramFolderPath(std::u16string_view file_name);

// GetProcAddress as the export's own function type; null when the module or
// the export is missing.
template <typename Fn>
Fn FindModuleExport(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // Through void*: FARPROC is one fixed function type.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
