#include "engine/vcard/QuotedPrintable.h"

#include "foundation/text/Ascii.h"

void AppendQuotedPrintableDecoded(std::string_view text, std::string& out) {
  size_t q = 0;
  while (q < text.size()) {
    // Runs without "=" go over whole.
    const size_t eq = text.find('=', q);
    if (eq == std::string_view::npos) {
      out.append(text.substr(q));
      return;
    }
    out.append(text.substr(q, eq - q));
    q = eq;
    // RFC 2045 6.7: "=" before a line end, or ending the text, is a soft
    // line break.
    if (q + 1 == text.size()) return;
    if (text[q + 1] == '\n') {
      q += 2;
      continue;
    }
    if (q + 2 < text.size() && text[q + 1] == '\r' && text[q + 2] == '\n') {
      q += 3;
      continue;
    }
    if (q + 2 < text.size()) {
      const int hi = HexDigitValue(text[q + 1]);
      const int lo = HexDigitValue(text[q + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        q += 3;
        continue;
      }
    }
    // Not a valid sequence: the "=" stays as it is.
    out += '=';
    ++q;
  }
}

std::string DecodeQuotedPrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendQuotedPrintableDecoded(text, out);
  return out;
}
