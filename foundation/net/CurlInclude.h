// libcurl's header for Winelib code. libcurl here is the Linux library, so it
// must see the Linux configuration it was built with: the Windows platform
// macros that wineg++ defines are hidden around it (else it pulls in
// winsock2.h and its socket types).
#pragma once

#include "platform/core/LinuxHeadersBegin.h"
#include <curl/curl.h>
#include "platform/core/LinuxHeadersEnd.h"
