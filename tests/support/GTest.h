// GoogleTest for Winelib tests. Debian's libgtest is built for Linux, while
// wineg++ defines the Windows platform macros; gtest must see the Linux
// configuration it was built with, so they are hidden around its headers.
#pragma once

#include "platform/core/LinuxHeadersBegin.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "platform/core/LinuxHeadersEnd.h"
