// GoogleTest for Winelib tests. Debian's libgtest is built for Linux, while
// wineg++ defines the Windows platform macros; gtest must see the Linux
// configuration it was built with, so they are hidden around its headers.
#pragma once

#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN64")
#undef _WIN32
#undef WIN32
#undef _WIN64
#undef WIN64
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#pragma pop_macro("WIN64")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")
