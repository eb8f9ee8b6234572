#include "engine/vcard/QuotedPrintable.h"

#include <cstring>

#include "foundation/text/Ascii.h"

namespace {

// Hex digit values, -1 for any other byte.
struct HexTable {
  signed char value[256];
  constexpr HexTable() : value() {
    for (int c = 0; c < 256; ++c) value[c] = static_cast<signed char>(HexDigitValue(static_cast<char>(c)));
  }
};
constexpr HexTable kHex;

int HexOf(char c) { return kHex.value[static_cast<unsigned char>(c)]; }

}  // namespace

void AppendQuotedPrintableDecoded(std::string_view text, std::string& out) {
  // The decoded text is never longer: written straight into room made up
  // front (a Chinese value is "=XX" after "=XX", one byte from three).
  if (!text.empty() && text.data() >= out.data() && text.data() < out.data() + out.size()) {
    const std::string copy(text);  // a view into out would move as out grows
    AppendQuotedPrintableDecoded(copy, out);
    return;
  }
  const size_t base = out.size();
  out.resize(base + text.size());
  char* w = out.data() + base;
  const char* s = text.data();
  const size_t n = text.size();
  size_t q = 0;
  while (q < n) {
    if (s[q] != '=') {
      // Runs without "=" go over whole.
      const void* eq = std::memchr(s + q, '=', n - q);
      const size_t e = eq ? static_cast<size_t>(static_cast<const char*>(eq) - s) : n;
      std::memcpy(w, s + q, e - q);
      w += e - q;
      q = e;
      if (q == n) break;
    }
    // A run of "=XX" (a Chinese value is little else) in a tight loop; any
    // other "=" is left to the steps below.
    while (q + 2 < n && s[q] == '=') {
      const int hi = HexOf(s[q + 1]);
      const int lo = HexOf(s[q + 2]);
      if ((hi | lo) < 0) break;
      *w++ = static_cast<char>(hi * 16 + lo);
      q += 3;
    }
    if (q == n) break;
    if (s[q] != '=') continue;
    // RFC 2045 6.7: "=" before a line end, or ending the text, is a soft
    // line break.
    if (q + 1 == n) break;
    const char next = s[q + 1];
    if (next == '\n') {
      q += 2;
      continue;
    }
    if (q + 2 < n) {
      if (next == '\r' && s[q + 2] == '\n') {
        q += 3;
        continue;
      }
      const int hi = HexOf(next);
      const int lo = HexOf(s[q + 2]);
      if (hi >= 0 && lo >= 0) {
        *w++ = static_cast<char>(hi * 16 + lo);
        q += 3;
        continue;
      }
    }
    // Not a valid sequence: the "=" stays as it is.
    *w++ = '=';
    ++q;
  }
  out.resize(static_cast<size_t>(w - out.data()));
}

std::string DecodeQuotedPrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendQuotedPrintableDecoded(text, out);
  return out;
}
