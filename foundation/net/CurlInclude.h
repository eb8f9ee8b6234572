// libcurl's header for Winelib code. libcurl here is the Linux library, so it
// must see the Linux configuration it was built with: the Windows platform
// macros that wineg++ defines are hidden around it (else it pulls in
// winsock2.h and its socket types).
#pragma once

#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN64")
#pragma push_macro("__WIN32__")
#undef _WIN32
#undef WIN32
#undef _WIN64
#undef WIN64
#undef __WIN32__
#include <curl/curl.h>
#pragma pop_macro("__WIN32__")
#pragma pop_macro("WIN64")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")
