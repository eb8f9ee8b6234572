// ASCII-only character rules: letter case and hex digits. Protocol and file
// format names (vCard properties, HTTP headers, cell references) ignore case
// in ASCII only, whatever the locale. Needs no Win32: the native fuzz build
// uses it as it is.
#pragma once

#include <string>
#include <string_view>

template <typename Char>
constexpr Char AsciiUpper(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <typename Char>
constexpr Char AsciiLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// The value of one hex digit of either case, or -1.
template <typename Char>
constexpr int HexDigitValue(Char c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

template <typename Char, typename Map>
std::basic_string<Char> AsciiMapCopy(std::basic_string_view<Char> text, Map map) {
  std::basic_string<Char> out(text);
  for (Char& c : out) c = map(c);
  return out;
}
inline std::string AsciiUpperCopy(std::string_view text) { return AsciiMapCopy(text, AsciiUpper<char>); }
inline std::string AsciiLowerCopy(std::string_view text) { return AsciiMapCopy(text, AsciiLower<char>); }
inline std::u16string AsciiLowerCopy(std::u16string_view text) { return AsciiMapCopy(text, AsciiLower<char16_t>); }

// Equal bytes are passed over without case mapping: most names are written
// as they are compared with.
template <typename Char>
inline bool AsciiEqualsNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}
inline bool AsciiEqualsNoCase(std::string_view a, std::string_view b) { return AsciiEqualsNoCase<char>(a, b); }
inline bool AsciiEqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return AsciiEqualsNoCase<char16_t>(a, b);
}

// Whether the word occurs in the text, ASCII letter case aside.
inline bool AsciiContainsNoCase(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  const char first = AsciiUpper(word[0]);
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (AsciiUpper(text[i]) != first) continue;
    size_t k = 1;
    while (k < word.size() && AsciiUpper(text[i + k]) == AsciiUpper(word[k])) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

inline bool AsciiStartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiEqualsNoCase(text.substr(0, prefix.size()), prefix);
}
