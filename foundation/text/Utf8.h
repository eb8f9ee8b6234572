// UTF-8 as RFC 3629 has it (no overlong forms, no surrogates, nothing past
// U+10FFFF) and its conversions to and from UTF-16, written out rather than
// through the code-page functions: the byte-level readers and writers run
// them on whole files, and the native fuzz build links them without Win32.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether the whole text is valid UTF-8; ASCII and Chinese text go sixteen
// bytes at a time.
bool IsValidUtf8(std::string_view text);
// Appends the text with every byte that is not part of a valid UTF-8
// sequence as U+FFFD and NUL bytes left out.
void AppendCleanUtf8(std::string& out, std::string_view text);

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The length of the valid UTF-8 sequence at text[i] and its code point; 0
// when the bytes there are not one. Inline: writers call it per character.
inline size_t DecodeUtf8At(std::string_view s, size_t i, char32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned b0 = byte(i);
  const auto cont = [&](size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!cont(i + 1)) return 0;
    code = ((b0 & 0x1F) << 6) | (byte(i + 1) & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    code = ((b0 & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    if (code < 0x800 || IsSurrogate(code)) return 0;
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    code = ((b0 & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
    if (code < 0x10000 || code > 0x10FFFF) return 0;
    return 4;
  }
  return 0;
}

// The code point's bytes (a surrogate or a value past U+10FFFF as U+FFFD).
inline void AppendUtf8(std::string& out, char32_t c) {
  if (IsSurrogate(c) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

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
