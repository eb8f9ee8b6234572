/*
 * Gives tests short names for the foundation's conversions between UTF-8 and UTF-16.
 */
#include "tests/support/TestText.h"

#include "foundation/text/Utf8.h"

namespace testsupport {

std::string ToUtf8(std::u16string_view text) { return Utf16ToUtf8(text); }

std::u16string ToUtf16(std::string_view text) { return Utf8ToUtf16(text); }

}  // namespace testsupport
