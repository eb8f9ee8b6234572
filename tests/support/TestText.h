// Small text helpers for tests that need no product code.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// UTF-16 to UTF-8, independent of the code under test.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16, independent of the code under test.
std::u16string ToUtf16(std::string_view text);

}  // namespace testsupport
