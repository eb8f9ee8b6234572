/*
 * Cuts property values into components, undoes their escapes and keeps parameters and properties
 * for lookup. A value text goes first through SplitVCardValues, which leaves backslashes in place,
 * then piece by piece through UnescapeVCardValue; in the other order an escaped separator would
 * cut. Find and FindProperty give null on a miss, while Get and GetProperty build on them and
 * throw. What they return points into the container, so it must not be used after its entry is
 * removed.
 */
#include "engine/vcard/VCard.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/text/Ascii.h"

std::string_view VCardVersionText(int32_t version) {
  switch (version) {
    case kVCard21:
      return "2.1";
    case kVCard40:
      return "4.0";
    default:
      return "3.0";
  }
}

std::vector<std::string> SplitVCardValues(std::string_view text, char separator, bool honour_escapes) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Stepping over both characters hides an escaped separator from the test below. For "a\;b;c"
    // and ';' the cut falls at index 4, giving "a\;b" and "c". A backslash at the very end has no
    // partner and is an ordinary character.
    if (honour_escapes && text[i] == '\\' && i + 1 < text.size()) {
      // Any escaped pair stays whole, so "\\;" is a backslash then a cut.
      ++i;
      continue;
    }
    if (text[i] == separator) {
      pieces.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

std::string UnescapeVCardValue(std::string_view piece) {
  if (piece.find('\\') == std::string_view::npos) return std::string(piece);
  std::string out;
  // Unescaping never lengthens the text, so this room is enough.
  out.reserve(piece.size());
  AppendUnescapedVCardValue(piece, out);
  return out;
}

void AppendUnescapedVCardValue(std::string_view piece, std::string& out) {
  // The text between backslashes goes over whole.
  size_t start = 0;
  for (;;) {
    const size_t slash = piece.find('\\', start);
    // Also keeps the read of piece[slash + 1] in range.
    if (slash == std::string_view::npos || slash + 1 == piece.size()) {
      out.append(piece.substr(start));
      return;
    }
    const char next = piece[slash + 1];
    switch (next) {
      case '\\':
      case ';':
      case ',':
      case ':':
        out.append(piece.substr(start, slash - start));
        out += next;
        // Past both characters, so a backslash just written cannot open another escape: "\\n"
        // gives a backslash and an n, not a line feed.
        start = slash + 2;
        break;
      case 'n':
      case 'N':
        out.append(piece.substr(start, slash - start));
        out += '\n';
        start = slash + 2;
        break;
      default:
        // Not an escape (a mail program's \"): readers drop the backslash
        // and keep what follows, which is read on.
        out.append(piece.substr(start, slash - start));
        start = slash + 1;
        break;
    }
  }
}

std::string VCardParams::NormaliseKey(std::string_view key) {
  return AsciiUpperCopy(key);
}

void VCardParams::Add(std::string_view key, std::string_view value) {
  // multimap::insert places a new entry after those of an equal key.
  map_.emplace(NormaliseKey(key), std::string(value));
}

void VCardParams::Set(std::string_view key, std::string_view value) {
  // The erase comes before Add reads its arguments, so neither view may point into an entry being
  // removed.
  Remove(key);
  Add(key, value);
}

// Erasing by key takes out all entries equal to it; an absent key changes nothing.
void VCardParams::Remove(std::string_view key) { map_.erase(NormaliseKey(key)); }

const std::string& VCardParams::Get(std::string_view key) const {
  const std::string* value = Find(key);
  if (!value) throw std::runtime_error("param not found");
  return *value;
}

const std::string* VCardParams::Find(std::string_view key) const {
  const std::string upper = NormaliseKey(key);
  // The lower bound is the first entry of the key, the first one inserted.
  auto it = map_.lower_bound(upper);
  // The lower bound may be an entry of a later key: with only TYPE stored, a search for CHARSET
  // lands on TYPE, and the comparison turns that into null.
  if (it == map_.end() || it->first != upper) return nullptr;
  return &it->second;
}

std::pair<VCardParams::const_iterator, VCardParams::const_iterator> VCardParams::EqualRange(
    std::string_view key) const {
  return map_.equal_range(NormaliseKey(key));
}

namespace {

std::vector<std::string> SplitAndUnescape(std::string_view value_text) {
  std::vector<std::string> values = SplitVCardValues(value_text, ';', true);
  for (std::string& value : values) value = UnescapeVCardValue(value);
  return values;
}

}  // namespace

VCardProperty::VCardProperty(std::string name, std::string_view value_text)
    : name_(std::move(name)), values_(SplitAndUnescape(value_text)) {}

VCardProperty VCardProperty::Grouped(std::string group, std::string name, std::string_view value_text) {
  VCardProperty property(std::move(name), value_text);
  property.group_ = std::move(group);
  return property;
}

VCardProperty::VCardProperty(std::string name, std::vector<std::string> values, VCardParams params)
    : name_(std::move(name)), values_(std::move(values)), params_(std::move(params)) {}

// Not reversible: the components "a;b" and "c" give "a;b;c", which would be cut into three.
std::string VCardProperty::ValueText() const {
  std::string text;
  for (size_t i = 0; i < values_.size(); ++i) {
    if (i) text += ';';
    text += values_[i];
  }
  return text;
}

const VCardProperty& VCard::GetProperty(std::string_view name) const {
  const VCardProperty* property = FindProperty(name);
  if (!property) throw std::runtime_error("Property not found");
  return *property;
}

const VCardProperty* VCard::FindProperty(std::string_view name) const {
  for (const VCardProperty& property : properties_) {
    // Compared as stored, unlike parameter keys: "tel" does not find "TEL".
    if (property.Name() == name) return &property;
  }
  return nullptr;
}

void VCard::RemoveProperties(std::string_view name) {
  std::erase_if(properties_, [&](const VCardProperty& p) { return p.Name() == name; });
}
