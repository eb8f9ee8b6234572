/*
 * Turns vCard text into cards of properties and back. SplitCards first has Normalise make one line
 * of each property, then cuts the text at the BEGIN and END lines and builds a RawVCard from each
 * outermost card. That constructor parses line by line, and Parse decodes a quoted-printable value
 * on the way. The constructor does not unfold: given text that skipped Normalise, it would drop
 * continuation lines, as they do not start with a letter. Serialise and SerialiseCards write the
 * stored properties out again.
 */
#include "engine/readers/RawVCardParser.h"

#include <algorithm>

namespace {

// Bytes outside a to z pass unchanged, so UTF-8 sequences stay whole and no locale has a say.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only text is raised to upper case, so word must come in upper case to match.
bool ContainsNoCase(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && AsciiUpper(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string_view TrimLine(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool IsMarkerLine(std::string_view line) {
  line = TrimLine(line);
  return EqualsNoCase(line, "BEGIN:VCARD") || EqualsNoCase(line, "END:VCARD");
}

}  // namespace

// "TEL;TYPE=HOME:123" gives the name TEL, one parameter TYPE=HOME and the value 123. The scan ends
// at the first colon outside quotes, so later colons and semicolons belong to the value.
RawVCardProperty RawVCardProperty::Parse(std::string_view line) {
  RawVCardProperty p;
  if (line.empty()) return p;
  size_t cut = 0;
  bool quoted = false;
  bool found_colon = false;
  // From the second byte: a name is never empty.
  for (size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    // Double quotes matter in parameter values only (TYPE="a;b:c").
    if (c == '"' && !p.name_.empty()) {
      quoted = !quoted;
      continue;
    }
    if (quoted || (c != ';' && c != ':')) continue;
    std::string piece(line.substr(cut, i - cut));
    if (p.name_.empty()) {
      p.name_ = std::move(piece);
    } else {
      p.params_.push_back(std::move(piece));
    }
    cut = i + 1;
    if (c == ':') {
      found_colon = true;
      break;
    }
  }
  // Also reached when a quote is never closed, as it hides the colons after it. The empty name
  // tells RawVCard to drop the line.
  if (!found_colon) return RawVCardProperty();
  p.value_.assign(line.substr(cut));
  // Has to wait until the parameters are stored, since they say whether the value is encoded.
  if (p.IsQuotedPrintable()) DecodeQuotedPrintable(p);
  return p;
}

// Finds text anywhere in a parameter and minds case, unlike IsQuotedPrintable: "HOME" is found in
// "TYPE=HOME", "home" is not.
bool RawVCardProperty::HasParam(std::string_view text) const {
  for (const std::string& param : params_) {
    if (param.find(text) != std::string::npos) return true;
  }
  return false;
}

bool RawVCardProperty::IsQuotedPrintable() const {
  for (const std::string& param : params_) {
    if (ContainsNoCase(param, "QUOTED-PRINTABLE")) return true;
  }
  return false;
}

std::string RawVCardProperty::Serialise() const {
  if (name_.empty()) return {};
  std::string out = name_;
  for (const std::string& param : params_) {
    // An empty parameter is left out: "TEL;;X:1" is written as "TEL;X:1".
    if (param.empty()) continue;
    out += ';';
    out += param;
  }
  out += ':';
  out += value_;
  return out;
}

// Yields raw bytes without charset conversion: "=C3=A9" becomes the two bytes C3 A9. The output is
// never longer than the input, so the one reservation is enough.
std::string DecodeQuotedPrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t q = 0; q < text.size(); ++q) {
    const char c = text[q];
    if (c != '=') {
      out += c;
      continue;
    }
    // RFC 2045 6.7: "=" before a line end, or ending the text, is a soft
    // line break.
    if (q + 1 == text.size()) break;
    if (text[q + 1] == '\n') {
      q += 1;
      continue;
    }
    if (q + 2 < text.size() && text[q + 1] == '\r' && text[q + 2] == '\n') {
      q += 2;
      continue;
    }
    // Both digits must be there: "=4" at the end of the text is kept as it stands.
    if (q + 2 < text.size()) {
      const int hi = HexDigit(text[q + 1]);
      const int lo = HexDigit(text[q + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        q += 2;
        continue;
      }
    }
    // Not a valid sequence: the "=" stays as it is.
    out += c;
  }
  return out;
}

void DecodeQuotedPrintable(RawVCardProperty& property) {
  property.SetValue(DecodeQuotedPrintableText(property.Value()));
}

// Takes the lines between the markers; a BEGIN:VCARD line passed in would be stored as a property
// named BEGIN.
RawVCard::RawVCard(std::string_view text) {
  // One allocation for the properties, not one per doubling.
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  properties_.reserve(lines);
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) lf = text.size();
    const std::string_view line = text.substr(start, lf - start);
    const char first = line.empty() ? '\0' : line[0];
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) {
      RawVCardProperty p = RawVCardProperty::Parse(line);
      if (!p.Name().empty()) properties_.push_back(std::move(p));
    }
    start = lf + 1;
  }
}

std::string RawVCard::Serialise() const {
  if (properties_.empty()) return {};
  std::string out = "BEGIN:VCARD";
  for (const RawVCardProperty& p : properties_) {
    std::string line = p.Serialise();
    if (line.empty()) continue;
    out += '\n';
    out += line;
  }
  // No line feed follows the end marker; SerialiseCards adds it after each card.
  out += "\nEND:VCARD";
  return out;
}

std::string SerialiseCards(const std::vector<RawVCard>& cards) {
  std::string out;
  for (const RawVCard& card : cards) {
    std::string text = card.Serialise();
    if (text.empty()) continue;
    out += text;
    out += '\n';
  }
  return out;
}

namespace RawVCardParser {

std::string Normalise(std::string_view text) {
  // One pass over the physical lines, appending whole pieces: CR LF ends a
  // line like LF (a lone CR stays), a line that starts with a blank or tab
  // continues the one before (a fold), a quoted-printable line that ends in
  // "=" goes on in the next line (a soft break), and every logical line
  // loses its group prefix.
  std::string out;
  out.reserve(text.size());
  size_t line_start = 0;  // in out: where the current logical line began
  bool qp_known = false;  // whether the logical line's head was looked at
  bool qp = false;
  bool first = true;
  size_t pos = 0;
  // The bound includes text.size(), so a text ending in a line feed gets one more turn with an
  // empty last line, which breaks out below; the final line feed is put back after the loop.
  while (pos <= text.size()) {
    size_t lf = text.find('\n', pos);
    const bool last = lf == std::string_view::npos;
    if (last) lf = text.size();
    std::string_view line = text.substr(pos, lf - pos);
    if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = lf + 1;
    if (last && line.empty() && !first) {
      break;
    }
    if (!first && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      // Just one blank is the fold mark, further ones are content: "NOTE:ab", then a line of two
      // blanks and "cd", gives "NOTE:ab cd".
      out.append(line.substr(1));
    } else {
      // A marker line is never joined, so a value that ends in "=" cannot swallow END:VCARD. The
      // size test makes sure the "=" belongs to the current logical line.
      if (!first && out.size() > line_start && out.back() == '=' && !IsMarkerLine(line)) {
        // The head is searched once per logical line, however many soft breaks follow. Without the
        // encoding word before the colon, a final "=" is content, as in base64 padding.
        if (!qp_known) {
          const std::string_view logical = std::string_view(out).substr(line_start);
          const size_t colon = logical.find(':');
          qp = colon != std::string_view::npos &&
               ContainsNoCase(logical.substr(0, colon), "QUOTED-PRINTABLE");
          qp_known = true;
        }
        if (qp) {
          out.pop_back();  // the soft break
          out.append(line);
          if (last) break;
          continue;
        }
      }
      // The line feed goes before a new logical line, not after the old one, so that folds and
      // soft breaks can still append to the end of out.
      if (!first) out += '\n';
      line_start = out.size();
      qp_known = false;
      qp = false;
      size_t k = 0;
      while (k < line.size() && IsWordChar(line[k])) ++k;
      // "item1.TEL:5" becomes "TEL:5"; in "TEL;X.Y:1" the word stops at the semicolon, so the dot
      // there does not count.
      if (k > 0 && k < line.size() && line[k] == '.') line.remove_prefix(k + 1);
      out.append(line);
    }
    first = false;
    if (last) break;
  }
  if (!text.empty() && text.back() == '\n') out += '\n';
  return out;
}

// Nested cards are left out of the card around them and not returned. A card without its end
// marker gives nothing, and an end marker outside a card is ignored.
std::vector<RawVCard> SplitCards(std::string_view text) {
  const std::string normal = Normalise(text);
  const std::string_view all(normal);
  std::vector<RawVCard> cards;
  int depth = 0;
  size_t body_start = 0;     // where the current card's lines begin
  std::string body;          // the card's lines without nested cards
  size_t start = 0;
  while (start < all.size()) {
    size_t lf = all.find('\n', start);
    if (lf == std::string_view::npos) lf = all.size();
    const std::string_view line = TrimLine(all.substr(start, lf - start));
    if (EqualsNoCase(line, "BEGIN:VCARD")) {
      if (depth == 0) {
        body.clear();
        body_start = lf + 1;
      } else if (depth == 1) {
        // A nested card begins: the outer card's lines so far are saved, and body_start moves past
        // the nested card when it ends.
        body.append(all.substr(body_start, start - body_start));
      }
      ++depth;
    } else if (depth > 0 && EqualsNoCase(line, "END:VCARD")) {
      --depth;
      if (depth == 0) {
        // Nothing saved means the card's lines lie in one piece and can be parsed without a copy.
        if (body.empty()) {
          cards.emplace_back(all.substr(body_start, start - body_start));
        } else {
          body.append(all.substr(body_start, start - body_start));
          cards.emplace_back(body);
        }
      } else if (depth == 1) {
        body_start = lf + 1;
      }
    }
    start = lf + 1;
  }
  return cards;
}

}  // namespace RawVCardParser

// Inner empty pieces are kept, one after a final delimiter is not: "a;;b;" gives "a", "" and "b".
// Empty text gives no pieces.
std::vector<std::string> SplitByDelimiter(std::string_view text, char delimiter) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t d = text.find(delimiter, start);
    if (d == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      break;
    }
    pieces.emplace_back(text.substr(start, d - start));
    start = d + 1;
  }
  return pieces;
}
