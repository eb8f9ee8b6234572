/*
 * Normalises URLs for a transfer and turns percent escapes back into bytes.
 */
#include "foundation/net/UrlEscape.h"

#include "foundation/text/Ascii.h"
#include "foundation/text/UrlCoding.h"

namespace urlescape {
namespace {

bool ValidEscapeAt(std::string_view text, size_t at) {
  // The length test comes first, so a "%" near the end is not read past.
  return at + 2 < text.size() && text[at] == '%' && HexDigitValue(text[at + 1]) >= 0 &&
         HexDigitValue(text[at + 2]) >= 0;
}

}  // namespace

std::string ForTransfer(std::string_view url) { return NormalizeUrl(url, true); }

// Incomplete or invalid escapes are copied unchanged: "%41%2" gives "A%2".
std::string DecodePercent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (ValidEscapeAt(text, i)) {
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace urlescape
