// Loading the stand-in modules in tests, as the program does: by full path
// from the folder of the running program.
#pragma once

#include <windows.h>

#include "platform/modules/include/ModuleTestHooks.h"

#include <string>

namespace testsupport {

// The running program's folder, ending in "\".
std::u16string ProgramFolder();

// A module loaded by full path for the life of the object.
class LoadedModule {
 public:
  explicit LoadedModule(const std::u16string& file_name);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  HMODULE handle() const { return module_; }
  template <typename Fn>
  Fn Proc(const char* name) const {
    // Through void*: FARPROC is one fixed function type.
    return module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
  }
  // The module's test hooks; null when the module did not load.
  IModuleTestHooks* Hooks() const;

 private:
  HMODULE module_ = nullptr;
};

}  // namespace testsupport
