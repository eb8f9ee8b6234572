// UTF-8 as RFC 3629 has it (no overlong forms, no surrogates, nothing past
// U+10FFFF) and its conversions to and from UTF-16, written out rather than
// through the code-page functions: the byte-level readers and writers run
// them on whole files, and the native fuzz build links them without Win32.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether the whole text is valid UTF-8; runs of ASCII go eight bytes at a
// time.
bool IsValidUtf8(std::string_view text);

// The length of the valid UTF-8 sequence at text[i] and its code point; 0
// when the bytes there are not one.
size_t DecodeUtf8At(std::string_view text, size_t i, char32_t& code);

// The code point's bytes (a surrogate or a value past U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t code);

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// UTF-16 to UTF-8 appended to out; a lone surrogate becomes U+FFFD.
void AppendUtf16AsUtf8(std::u16string_view text, std::string& out);
std::string Utf16ToUtf8(std::u16string_view text);
// The UTF-8 length of the text, or npos at its first lone surrogate.
size_t Utf8LengthOfUtf16(std::u16string_view text);
// Writes the UTF-8 of a text without lone surrogates at p (room for
// Utf8LengthOfUtf16 bytes); the end of what was written.
char* WriteUtf16AsUtf8(std::u16string_view text, char* p);
// False at the first lone surrogate (out then unchanged); the output is
// sized once, so a whole file costs one allocation.
bool Utf16ToUtf8Strict(std::u16string_view text, std::string& out);

// UTF-8 to UTF-16; each byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
