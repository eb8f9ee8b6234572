// The web engine's functions, looked up by name in node.dll from the
// program's folder. Until the engine has loaded, GetWkeApi() is null and no
// engine call is made.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/modules/include/WkeInterfaces.h"

struct WkeApi {
#define ZAVRO_WKE_POINTER(name, ret, args) ret(WINAPI* name) args = nullptr;
  ZAVRO_WKE_FUNCTIONS(ZAVRO_WKE_POINTER)
#undef ZAVRO_WKE_POINTER
};

// The engine's functions once LoadWkeApi has succeeded; null before, after
// a failure and after UnloadWkeApi.
const WkeApi* GetWkeApi();

// Loads the module at module_path (node.dll beside the program when empty),
// looks up every function (a message "wke api not found" titled with the
// name of each missing one) and starts the engine with wkeInitializeEx.
// False, with no API, when the module does not load, a function is missing
// or the engine does not start. The module stays loaded.
bool LoadWkeApi(const std::u16string& module_path = {});
// Forgets the API (the engine has been shut down).
void UnloadWkeApi();
