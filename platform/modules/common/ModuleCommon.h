// Shared by the stand-in modules: the call log tests read, the test-hook
// object every module exports, and the few text helpers the modules need.
// The modules are separate DLLs, so each one has its own copy of this state.
#pragma once

#include "platform/modules/include/ModuleTestHooks.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace modules {

// Records "name(arg1|arg2|...)"; safe from any thread.
void RecordCall(std::u16string_view name, std::initializer_list<std::u16string_view> args = {});
// This module's hooks (its calls and its shell seam).
IModuleTestHooks* TestHooks();

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// Lower-case hexadecimal without prefix, as the call log writes numbers and
// pointers.
std::u16string Hex(uintptr_t value);
std::u16string Decimal(intptr_t value);
// Percent-encodes every byte of the UTF-8 text but the unreserved ones
// (letters, digits, "-._~").
std::string UrlEncode(std::string_view utf8);

}  // namespace modules
