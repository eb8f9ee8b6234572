/*
 * Turns vCard text into VCard objects in layers: physical lines are unfolded, quoted-printable
 * soft breaks are joined, and each logical line is cut into group, name, parameters and value.
 * ReadWindow drives this and follows BEGIN and END. A line that NextLine read ahead but could not
 * join waits in pending_ for the next call. VERSION changes how the later lines of its card are
 * split, so it has to come before them.
 */
#include "tests/support/vcard/VCardReader.h"

#include <algorithm>
#include <stdexcept>

#include "engine/vcard/RawVCardParser.h"
#include "foundation/text/Ascii.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Receives quoted values, where the caller has not cut at commas. TYPE="home,work" becomes two
// entries here, while a quoted comma under another key stays in its value. The key must already be
// normalised, as the comparison is case-sensitive.
void AddParamValue(VCardParams& params, const std::string& key, std::string_view value) {
  if (key == "TYPE" || key == "SORT-AS") {
    size_t start = 0;
    for (;;) {
      const size_t comma = value.find(',', start);
      params.Add(key, value.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                          : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  } else {
    params.Add(key, value);
  }
}

// TYPE is checked too, because ParseVCardParams files a bare QUOTED-PRINTABLE under that key.
bool IsQuotedPrintable(const VCardParams& params) {
  for (const auto& [key, value] : params) {
    if ((key == "ENCODING" || key == "TYPE") && AsciiEqualsNoCase(value, "QUOTED-PRINTABLE")) return true;
  }
  return false;
}

// The name of a property line (without group and parameters).
std::string_view LineName(std::string_view line) {
  size_t end = line.find_first_of(";:");
  if (end == std::string_view::npos) end = line.size();
  std::string_view head = line.substr(0, end);
  // "item1.TEL;TYPE=cell:5" has the head "item1.TEL" and gives "TEL". A dot in first place is no
  // group separator and stays.
  const size_t dot = head.find('.');
  if (dot != std::string_view::npos && dot > 0) head.remove_prefix(dot + 1);
  return Trim(head);
}

// Searches the raw text before the colon, as the parameters are not parsed while lines are still
// being joined. The window of 16 is the length of the word sought.
bool LineIsQuotedPrintable(std::string_view line) {
  const size_t colon = line.find(':');
  const std::string_view head = line.substr(0, colon);
  for (size_t i = 0; i + 16 <= head.size(); ++i) {
    if (AsciiEqualsNoCase(head.substr(i, 16), "QUOTED-PRINTABLE")) return true;
  }
  return false;
}

// Components of a 2.1 value: cut at ";" not after a backslash, "\;" read as ";".
std::vector<std::string> Split21(std::string_view value) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash pair is consumed together, so a ";" right after it still separates. Before other
    // characters the backslash is kept.
    if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == ';' || value[i + 1] == '\\')) {
      pieces.back() += value[i + 1];  // the escapes of our 2.1 writer
      ++i;
    } else if (value[i] == ';') {
      pieces.emplace_back();
    } else {
      pieces.back() += value[i];
    }
  }
  return pieces;
}

}  // namespace

VCardParams ParseVCardParams(std::string_view text) {
  VCardParams params;
  size_t p = 0;
  const size_t n = text.size();
  while (p < n) {
    // At each pass p stands at the start of a parameter. In "HOME;TYPE=work,cell" the ";" comes
    // first, so HOME is bare; the next pass stops at "=" and reads two values for TYPE.
    const size_t stop = text.find_first_of("=;", p);
    if (stop == std::string_view::npos || text[stop] == ';') {
      // A key without "=": the bare types of vCard 2.1.
      const std::string_view bare = Trim(text.substr(p, stop == std::string_view::npos ? n - p : stop - p));
      if (!bare.empty()) params.Add("TYPE", bare);
      if (stop == std::string_view::npos) break;
      p = stop + 1;
      continue;
    }
    const std::string key = VCardParams::NormaliseKey(Trim(text.substr(p, stop - p)));
    p = stop + 1;
    for (;;) {
      if (p < n && text[p] == '"') {
        const size_t close = text.find('"', p + 1);
        if (close == std::string_view::npos) throw std::runtime_error("Parsing error: not closed DQUOTE");
        AddParamValue(params, key, text.substr(p + 1, close - p - 1));
        p = close + 1;
        // Anything between the closing quote and the next separator is dropped.
        while (p < n && text[p] != ';' && text[p] != ',') ++p;
      } else {
        // With no separator left, find_first_of returns npos, which min turns into the end of the
        // text.
        const size_t end = std::min(text.find_first_of(";,", p), n);
        params.Add(key, text.substr(p, end - p));
        p = end;
      }
      if (p >= n || text[p] == ';') break;
      ++p;  // a comma: the next value of the same key
      // A comma that ends the text adds no empty value.
      if (p >= n) break;
    }
    if (p < n) ++p;  // past the ";"
  }
  return params;
}

VCardProperty ParseVCardPropertyLine(std::string_view line) {
  return ParseVCardPropertyLine(line, kVCard30);
}

VCardProperty ParseVCardPropertyLine(std::string_view line, int32_t version) {
  size_t colon = std::string_view::npos;
  size_t semi = std::string_view::npos;
  size_t dot = std::string_view::npos;
  bool quoted = false;
  // Only the colon search respects quotes, so a colon in a quoted parameter does not end the head.
  // For "item1.TEL;TYPE=cell:5" the dot is at 5, the semicolon at 9 and the colon at 19.
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    if (c == ';' && semi == std::string_view::npos) semi = i;
    if (c == '.' && dot == std::string_view::npos) dot = i;
    if (c == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) throw std::runtime_error("Error parsing property, no ':' found");
  std::string group;
  std::string name;
  VCardParams params;
  if (semi != std::string_view::npos && semi > 0 && semi < colon) {
    // The dot must come before the semicolon; a later one belongs to a parameter and marks no
    // group.
    if (dot != std::string_view::npos && dot > 0 && dot < semi) {
      group = line.substr(0, dot);
      name = line.substr(dot + 1, semi - dot - 1);
    } else {
      name = line.substr(0, semi);
    }
    if (name != "VERSION") params = ParseVCardParams(line.substr(semi + 1, colon - semi - 1));
  } else if (dot != std::string_view::npos && dot > 0 && dot < colon) {
    group = line.substr(0, dot);
    name = line.substr(dot + 1, colon - dot - 1);
  } else {
    name = line.substr(0, colon);
  }
  std::string_view value = line.substr(colon + 1);
  // Declared outside the block because value becomes a view into it and is read until the property
  // is built.
  std::string decoded;
  if (IsQuotedPrintable(params)) {
    decoded = DecodeQuotedPrintableText(value);
    value = decoded;
  }
  if (version == kVCard21) {
    VCardProperty property(std::move(name), Split21(value), std::move(params));
    property.SetGroup(std::move(group));
    return property;
  }
  VCardProperty property = VCardProperty::Grouped(std::move(group), std::move(name), value);
  property.SetParams(std::move(params));
  return property;
}

void VCardReader::ReadVCardLine(std::istream& in, std::string& line) {
  line.clear();
  // Reading the buffer directly bypasses the stream's own state flags, so they are set by hand.
  std::streambuf* sb = in.rdbuf();
  if (!sb) {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return;
  }
  using Traits = std::char_traits<char>;
  const auto eof = Traits::eof();
  bool any = false;
  for (;;) {
    const auto c = sb->sbumpc();
    if (c == eof) {
      // The end is flagged only when nothing was read. A last line without a line end is thus
      // still delivered, and the following call reports the end.
      if (!any) in.setstate(std::ios::eofbit);
      return;
    }
    any = true;
    if (c == '\r' || c == '\n') {
      // sgetc only peeks, so the first character of the next line stays in the buffer unless it
      // marks a fold.
      if (c == '\r' && sb->sgetc() == '\n') sb->sbumpc();
      const auto next = sb->sgetc();
      if (next == ' ' || next == '\t') {  // a folded line goes on
        sb->sbumpc();
        continue;
      }
      return;
    }
    if (line.size() >= kMaxLineBytes) throw std::runtime_error("Error parsing property, line too long");
    line += Traits::to_char_type(c);
  }
}

bool VCardReader::NextLine(std::string& line) {
  if (has_pending_) {
    line.swap(pending_);
    has_pending_ = false;
  } else {
    ReadVCardLine(in_, line);
    // Both tests are needed: a blank line is empty too, but leaves the end flag unset.
    if (line.empty() && in_.eof()) return false;
  }
  // A quoted-printable value that ends in "=" goes on in the next line.
  while (!line.empty() && line.back() == '=' && LineIsQuotedPrintable(line)) {
    ReadVCardLine(in_, pending_);
    if (pending_.empty() && in_.eof()) break;
    const std::string_view next = Trim(pending_);
    if (AsciiEqualsNoCase(next, "END:VCARD") || AsciiEqualsNoCase(next, "BEGIN:VCARD")) {
      // A card boundary is not swallowed as the rest of a value; it is kept for the next call so
      // that ReadWindow still sees it.
      has_pending_ = true;
      break;
    }
    // The "=" is only the break mark: "ab=" and "cd" join to "abcd". If the joined text ends in
    // "=" again, the loop goes on.
    line.pop_back();
    if (line.size() + pending_.size() > kMaxLineBytes)
      throw std::runtime_error("Error parsing property, line too long");
    line += pending_;
  }
  return true;
}

void VCardReader::ReadAll(std::vector<VCard>& out) {
  // The count is never reached, so the read runs to the end of the input and the result can be
  // ignored.
  ReadWindow(0, SIZE_MAX, out);
}

// With first 2 and count 2, cards 0 and 1 are passed over, 2 and 3 are kept and 4 is returned.
// Counting starts at the stream's current position. The cards reach out only at the end, so an
// exception leaves it as it was.
int VCardReader::ReadWindow(size_t first, size_t count, std::vector<VCard>& out) {
  std::vector<VCard> kept;
  if (count == 0) return static_cast<int>(first);
  bool inside = false;
  size_t index = 0;  // cards ended so far
  VCard card(kVCard40);
  std::string line;
  while (NextLine(line)) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) continue;
    if (!inside) {
      if (AsciiEqualsNoCase(trimmed, "BEGIN:VCARD")) inside = true;
      continue;
    }
    if (AsciiEqualsNoCase(trimmed, "END:VCARD")) {
      if (index >= first) kept.push_back(std::move(card));
      // The old card may have been moved from, and its version must not carry over to the next.
      card = VCard(kVCard40);
      inside = false;
      ++index;
      if (kept.size() == count) {
        out = std::move(kept);
        return static_cast<int>(index);
      }
      continue;
    }
    // Lines of cards before the window are not parsed, so a malformed property there does not stop
    // the read.
    if (index < first) continue;
    if (AsciiEqualsNoCase(LineName(line), "VERSION")) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string_view v = Trim(std::string_view(line).substr(colon + 1));
      // Other version texts leave the card at its current version, 4.0 at the start.
      if (v == "3.0") card.SetVersion(kVCard30);
      if (v == "2.1") card.SetVersion(kVCard21);
      continue;
    }
    card.AddProperty(ParseVCardPropertyLine(line, card.Version()));
  }
  out = std::move(kept);
  return -1;
}
