/*
 * Resolves the web engine's exports into one table of function pointers and publishes it only when
 * the table is full and the engine has started. Callers reach it through GetWkeApi(), so a
 * non-null result means each listed pointer is set.
 */
#include "controls/web/WkeApi.h"

#include "platform/core/Seams.h"

namespace {

WkeApi* g_api = nullptr;  // UI thread; made once, never freed (no Win32 in its destructor)

std::u16string ModuleBesideProgram() {
  char16_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string folder(path, n < MAX_PATH ? n : 0);
  // The +1 keeps the backslash, so C:\app\main.exe gives C:\app\node.dll.
  return folder.substr(0, folder.find_last_of(u'\\') + 1) + u"node.dll";
}

}  // namespace

const WkeApi* GetWkeApi() { return g_api; }

bool LoadWkeApi(const std::u16string& module_path) {
  if (g_api) return true;
  HMODULE module = LoadLibraryW((module_path.empty() ? ModuleBesideProgram() : module_path).c_str());
  if (!module) return false;
  WkeApi api;
  bool complete = true;
// A missing name only clears the complete flag, so one run reports each missing function before
// the load is given up.
#define ZAVRO_WKE_LOOKUP(name, ret, args)                                                        \
  api.name = reinterpret_cast<decltype(api.name)>(reinterpret_cast<void*>(GetProcAddress(module, #name))); \
  if (!api.name) {                                                                              \
    complete = false;                                                                           \
    seams::ShowMessageBox(nullptr, u"wke api not found", u"" #name, MB_OK);                     \
  }
  ZAVRO_WKE_FUNCTIONS(ZAVRO_WKE_LOOKUP)
#undef ZAVRO_WKE_LOOKUP
  if (!complete || !api.wkeInitializeEx(nullptr)) return false;
  g_api = new WkeApi(api);
  return true;
}

void UnloadWkeApi() {
  delete g_api;
  g_api = nullptr;
}
