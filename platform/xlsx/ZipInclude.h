// <zip.h> for a Winelib build: under _WIN32 it declares its functions
// dllimport, while we link the Linux library; hide the Windows macros.
#pragma once

#include "platform/core/LinuxHeadersBegin.h"
#include <zip.h>
#include "platform/core/LinuxHeadersEnd.h"
