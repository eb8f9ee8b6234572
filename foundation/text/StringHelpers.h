// String helpers of the utility library: trims, splits, replaces, case,
// random texts, exception texts, message boxes with a formatted text and the
// MD5 digest texts. All are stateless and safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/FormatString.h"

// Removes every space, tab, CR and LF, in any mix, from both ends.
std::u16string TrimString(std::u16string_view text);
// The same on narrow text. The four characters are ASCII, which never occurs
// inside a double-byte ANSI character, so the bytes are trimmed directly.
std::string TrimStringA(std::string_view text);
// Removes every leading and trailing character that is in the set; an empty
// text or set gives the text unchanged.
std::u16string TrimChars(std::u16string_view text, std::u16string_view set);
// The same on ANSI text (through UTF-16, so double-byte characters are whole).
std::string TrimCharsA(std::string_view text, std::string_view set);

// Appends the pieces between any of the delimiter characters to out; an empty
// piece between two adjacent delimiters is appended too, an empty rest at the
// end is not. With trim set, each piece passes through TrimString.
void SplitAny(std::u16string_view text, std::u16string_view delimiters, std::vector<std::u16string>& out, bool trim);
void SplitAnyA(std::string_view text, std::string_view delimiters, std::vector<std::string>& out, bool trim);

// Appends pieces of exactly size characters, then the rest; a text no longer
// than size (or a size of 0) is appended whole.
void SplitIntoChunks(std::u16string_view text, size_t size, std::vector<std::u16string>& out);

// Every occurrence of from replaced by to, scanning on after each
// replacement; an empty from gives the text unchanged.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to);
std::string ReplaceAllA(std::string_view text, std::string_view from, std::string_view to);
// Only the first occurrence; an empty text or from gives the text unchanged.
std::u16string ReplaceFirst(std::u16string_view text, std::u16string_view from, std::u16string_view to);
// Replaces again from the start until from no longer occurs. When to holds
// from, that would never end, so one pass of ReplaceAll is made instead; the
// passes are bounded in any case.
std::u16string ReplaceAllRepeated(std::u16string_view text, std::u16string_view from, std::u16string_view to);

// True when the text holds an LF, CR, space or tab.
bool ContainsWhitespace(std::u16string_view text);

// Lower (to_lower set) or upper case by the system's character tables.
std::u16string ChangeCase(std::u16string_view text, bool to_lower);
std::string ChangeCaseA(std::string_view text, bool to_lower);

// A value from the system's cryptographic random source: the whole 32 bits
// for range 0, else a value below range (without modulo bias).
uint32_t RandomNumber(uint32_t range);
// n characters from A-Z, a-z and 0-9.
std::u16string GetRandomString(size_t n);
std::string GetRandomStringA(size_t n);

// An exception's text read as ANSI, or as UTF-8.
std::u16string GetExceptionText(const std::exception& e);
std::u16string GetExceptionTextUtf8(const std::exception& e);

namespace string_helpers_detail {
int ShowFormattedMessageBox(void* owner, const std::u16string& text, std::u16string_view caption, unsigned style);
}

// A message box (through seams::ShowMessageBox) whose text is
// FormatString(format, argument); returns the box's answer. Owner is an HWND.
template <typename Owner, typename Arg>
int MessageBoxFormat(Owner owner, FormatText<Arg> format, std::u16string_view caption, unsigned style,
                     const Arg& argument) {
  return string_helpers_detail::ShowFormattedMessageBox(static_cast<void*>(owner), FormatString(format, argument),
                                                        caption, style);
}

// MD5 digests as 32 hexadecimal digits (lower or upper case).
std::string GetStringMd5(const char* text, bool lower_case);
std::string GetBytesMd5(const void* bytes, size_t length, bool lower_case);
// The digest of the text's ANSI bytes.
std::u16string GetWStringMd5(std::u16string_view text, bool lower_case);
// The digest of a file's bytes; empty when the file cannot be read.
std::u16string GetFileMd5(const std::u16string& path, bool lower_case);
// True only when both files can be read and their digests are equal.
bool IsSameFileMd5(const std::u16string& path_a, const std::u16string& path_b);
