// The fuzz build runs without Win32: the UTF-8 conversions on our own UTF-8
// code, which reads valid text exactly as MultiByteToWideChar does.
#include "foundation/text/StringConvert.h"
#include "foundation/text/Utf8.h"

std::string Unicode2Utf8Str(std::u16string_view text) { return Utf16ToUtf8(text); }

std::u16string Utf82UnicodeStr(std::string_view text) { return Utf8ToUtf16(text); }
