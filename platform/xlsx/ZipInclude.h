// <zip.h> for a Winelib build: under _WIN32 it declares its functions
// dllimport, while we link the Linux library; hide the Windows macros.
#pragma once

#pragma push_macro("_WIN32")
#pragma push_macro("_WIN64")
#undef _WIN32
#undef _WIN64
#include <zip.h>
#pragma pop_macro("_WIN64")
#pragma pop_macro("_WIN32")
