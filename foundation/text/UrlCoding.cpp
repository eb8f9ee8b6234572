/*
 * Escapes, decodes and normalizes URL text byte by byte and joins maps into query strings. The
 * loops rely on EscapeAt to tell a complete "%XX" from a stray "%", and on small byte tests to
 * decide what is copied. Text with non-ASCII bytes that is not valid UTF-8 is converted as a whole
 * by NormalizeUrl and UrlDecodeToUtf8; if that conversion fails, the bytes are kept as they were.
 */
#include "foundation/text/UrlCoding.h"

#include <cstdint>

#include "foundation/text/Ascii.h"
#include "foundation/text/StringConvert.h"
#include "foundation/text/Utf8.h"

namespace {

// The byte of a "%XX" escape at text[i], or -1 when there is none.
int EscapeAt(std::string_view text, size_t i) {
  // Both digits must lie inside the text: in "a%2" the "%" at index 1 fails because 1 + 2 reaches
  // the size 3.
  if (text[i] != '%' || i + 2 >= text.size()) return -1;
  const int high = HexDigitValue(text[i + 1]);
  const int low = HexDigitValue(text[i + 2]);
  if (high < 0 || low < 0) return -1;
  // "%2F" gives 2 * 16 + 15 = 47, the byte of "/".
  return high * 16 + low;
}

void AppendEscape(unsigned char byte, std::string& out) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

bool IsAlnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsStructure(unsigned char c) {
  switch (c) {
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*':
    case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

// Bytes NormalizeUrl leaves as they are.
bool MayStand(unsigned char c, bool keep_structure) {
  if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') return true;
  if (c == '*') return true;
  return keep_structure && IsStructure(c);
}

// Escapes UrlDecode leaves escaped: their bytes mean something in a URL.
bool KeptEscaped(unsigned char c) {
  if (IsAlnum(c)) return true;
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*':
    case ',': case '-': case '.': case '/': case ':': case ';': case '=':
    case '?': case '_': case '@': case '%':
      return true;
    default:
      return false;
  }
}

bool HasHighByte(std::string_view text) {
  for (char c : text) {
    // Plain char may be signed, so without the cast a high byte could compare as negative.
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

std::string UrlEncode(std::string_view text, bool keep_structure) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Tested before the single characters, since "%" itself would become "%25". With
    // keep_structure "%2F" is copied; without it the result is "%252F".
    if (keep_structure && EscapeAt(text, i) >= 0) {
      out.append(text.substr(i, 3));
      i += 2;
    } else if (IsAlnum(c) || c == '.' || c == '_' || c == '-' || c == '*') {
      out += static_cast<char>(c);
    } else if (keep_structure && (c == '/' || c == ':' || c == '?' || c == '&' || c == '=')) {
      out += static_cast<char>(c);
    } else {
      AppendEscape(c, out);  // space gives %20 and "+" %2B here too
    }
  }
  return out;
}

std::string UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int value = EscapeAt(text, i);
    if (value < 0 || KeptEscaped(static_cast<unsigned char>(value))) {
      // For a kept escape this copies only the "%"; its two digits follow as ordinary characters
      // in the next rounds. So "%252F" comes out unchanged instead of turning into "%2F".
      out += text[i];
      continue;
    }
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

std::string NormalizeUrl(std::string_view text, bool keep_structure) {
  // Only escapes of bytes that will be escaped again are decoded, so an
  // escaped "/", "&" or "%" keeps its meaning and nothing is decoded twice.
  std::string raw;
  raw.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int value = EscapeAt(text, i);
    // "%25" stays escaped because a bare "%" could join the characters after it into a new escape.
    // Decoded bytes are never letters or digits, as MayStand accepts those, so they cannot
    // complete an escape either.
    if (value >= 0 && value != '%' && !MayStand(static_cast<unsigned char>(value), keep_structure)) {
      raw += static_cast<char>(value);
      i += 2;
    } else {
      raw += text[i];
    }
  }
  // Raw and decoded bytes are judged together, so one malformed sequence has the whole text
  // converted as ANSI. The high-byte test comes first because IsUtf8 is also false for plain
  // ASCII, which needs no conversion.
  if (HasHighByte(raw) && !IsUtf8(raw)) {
    std::string utf8;
    if (Acsi2Utf8(raw, utf8)) raw = std::move(utf8);
  }
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    // Escapes still present here were kept on purpose by the first loop. A stray "%" matches
    // neither this test nor MayStand and becomes "%25", while a space decoded from "%20" is
    // escaped back to "%20".
    if (EscapeAt(raw, i) >= 0) {
      out.append(raw, i, 3);
      i += 2;
    } else if (MayStand(c, keep_structure)) {
      out += static_cast<char>(c);
    } else {
      AppendEscape(c, out);
    }
  }
  return out;
}

std::string UrlDecodeToUtf8(std::string_view text) {
  std::string decoded = UrlDecode(text);
  if (HasHighByte(decoded) && !IsUtf8(decoded)) {
    std::string utf8;
    if (Acsi2Utf8(decoded, utf8)) return utf8;
  }
  return decoded;
}

std::string BuildQueryString(const std::map<std::string, std::string>& values, bool encode) {
  std::string out;
  for (const auto& [key, value] : values) {
    // Every pair adds at least "=", so out is empty only before the first one, even with empty
    // keys and values.
    if (!out.empty()) out += '&';
    out += encode ? UrlEncode(key, false) : key;
    out += '=';
    out += encode ? UrlEncode(value, false) : value;
  }
  return out;
}

std::string AppendQueryString(std::string_view base, const std::map<std::string, std::string>& values, bool encode) {
  std::string out(base);
  if (out.find('?') == std::string::npos) {
    // The separator is added before the query is built, so an empty map still leaves a trailing
    // "?" here.
    out += '?';
  } else if (out.back() != '?' && out.back() != '&') {
    out += '&';
  }
  out += BuildQueryString(values, encode);
  return out;
}

bool IsUtf8(std::string_view text) { return HasHighByte(text) && IsValidUtf8(text); }
