// Included before the headers of a Linux library (libcurl, libzip, OpenSSL,
// GoogleTest), with LinuxHeadersEnd.h after them. The library was built for
// Linux and must see that configuration, so the Windows platform macros that
// wineg++ defines are hidden in between. No include guard: used in pairs.
#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN64")
#pragma push_macro("__WIN32__")
#pragma push_macro("__WIN32")
#undef _WIN32
#undef WIN32
#undef _WIN64
#undef WIN64
#undef __WIN32__
#undef __WIN32
