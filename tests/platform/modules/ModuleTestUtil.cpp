/*
 * Loads a DLL from the running program's folder and frees it with its object; after a failed load,
 * lookups and Hooks() return null.
 */
#include "tests/platform/modules/ModuleTestUtil.h"

namespace testsupport {

std::u16string ProgramFolder() {
  char16_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string folder(path, n < MAX_PATH ? n : 0);
  // Keeps the trailing backslash; with none found, npos + 1 wraps to 0 and the folder is empty.
  return folder.substr(0, folder.find_last_of(u'\\') + 1);
}

LoadedModule::LoadedModule(const std::u16string& file_name) {
  module_ = LoadLibraryW((ProgramFolder() + file_name).c_str());
}

LoadedModule::~LoadedModule() {
  if (module_) FreeLibrary(module_);
}

IModuleTestHooks* LoadedModule::Hooks() const {
  auto get = Proc<GetTestHooksFn>("GetTestHooks");
  return get ? get() : nullptr;
}

}  // namespace testsupport
