#include "platform/xlsx/CellXmlText.h"

#include "foundation/text/Ascii.h"
#include "foundation/text/Utf8.h"
#include "platform/xlsx/SheetLimits.h"

namespace xlsx {
namespace {

// "_xHHHH_" is how a sheet writes a character XML cannot hold; a cell whose
// text has that shape itself gets its underscore written so.
bool StartsEscapeShape(std::string_view s, size_t i) {
  const auto hex = [&](size_t k) { return HexDigitValue(s[k]) >= 0; };
  return i + 7 <= s.size() && s[i + 1] == 'x' && hex(i + 2) && hex(i + 3) && hex(i + 4) && hex(i + 5) &&
         s[i + 6] == '_';
}

void AppendEscapeCode(std::string& out, unsigned code) {
  static const char kDigits[] = "0123456789ABCDEF";
  const char text[7] = {'_', 'x', kDigits[(code >> 12) & 15], kDigits[(code >> 8) & 15], kDigits[(code >> 4) & 15],
                        kDigits[code & 15], '_'};
  out.append(text, 7);
}

// Bytes copied as they are: printable ASCII other than the XML specials and
// the underscore (which may start an escape).
struct PlainTable {
  bool plain[256] = {};
  constexpr PlainTable() {
    for (int c = 0x20; c < 0x80; ++c) plain[c] = true;
    plain[static_cast<unsigned char>('&')] = false;
    plain[static_cast<unsigned char>('<')] = false;
    plain[static_cast<unsigned char>('>')] = false;
    plain[static_cast<unsigned char>('_')] = false;
  }
};
constexpr PlainTable kPlain;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// UTF-16 units of UTF-8 text: every byte that does not continue a sequence
// is one unit, a 4-byte form two.
size_t Utf16Units(std::string_view s) {
  size_t units = 0;
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    units += (c & 0xC0) != 0x80;
    units += c >= 0xF0;
  }
  return units;
}

}  // namespace

void AppendCellText(std::string& out, std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    size_t run = i;
    while (run < n && kPlain.plain[static_cast<unsigned char>(s[run])]) ++run;
    out.append(s.data() + i, run - i);
    i = run;
    if (i == n) break;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '&') {
      out.append("&amp;");
    } else if (c == '<') {
      out.append("&lt;");
    } else if (c == '>') {
      out.append("&gt;");
    } else if (c == '_') {
      if (StartsEscapeShape(s, i))
        AppendEscapeCode(out, '_');
      else
        out += '_';
    } else if (c < 0x20) {
      if (c == '\t' || c == '\n')
        out += static_cast<char>(c);
      else
        AppendEscapeCode(out, c);
    } else {
      char32_t code = 0;
      size_t len = DecodeUtf8At(s, i, code);
      if (len == 0) {
        out.append("\xEF\xBF\xBD");
        len = 1;
      } else if (code == 0xFFFE || code == 0xFFFF) {
        AppendEscapeCode(out, code);
      } else {
        out.append(s.data() + i, len);
      }
      i += len;
      continue;
    }
    ++i;
  }
}

std::string_view TextOpenTag(std::string_view text) {
  return !text.empty() && (IsXmlSpace(text.front()) || IsXmlSpace(text.back())) ? "<t xml:space=\"preserve\">"
                                                                                 : "<t>";
}

bool CellFits(std::string_view cell) {
  return cell.size() <= kSheetMaxCellUnits || Utf16Units(cell) <= kSheetMaxCellUnits;
}

}  // namespace xlsx
