// What each kind of property (PropertyRead) means: the cells one value of
// the kind fills. Every road from vCard text to a table reads its values
// here, so the roads cannot come to differ in what a kind means.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/vcard/VCardFieldRules.h"

// A value as a card holds it: decoded, still escaped by the card's version
// (full: the 3.0 and 4.0 escapes, else 2.1's), its components cut at ";"
// not escaped.
class EscapedValue {
 public:
  EscapedValue(std::string_view text, bool full) : text_(text), full_(full) {}

 private:
  friend class PropertyKindReader;
  template <typename Piece>
  void ForEachComponent(Piece&& piece) const;
  std::string_view Component(std::string_view piece, bool backslash, std::string& room) const;
  std::string_view Whole(std::string& room) const;

  std::string_view text_;
  bool full_;
};

// A value already cut into components and unescaped (the strict reader's).
class ComponentsValue {
 public:
  explicit ComponentsValue(const std::vector<std::string>& components) : components_(components) {}

 private:
  friend class PropertyKindReader;
  template <typename Piece>
  void ForEachComponent(Piece&& piece) const;
  std::string_view Component(std::string_view piece, bool, std::string&) const { return piece; }
  // A text value has no components: a ";" in it is its own.
  std::string_view Whole(std::string& room) const;

  const std::vector<std::string>& components_;
};

// The cells of one value: views into the value or the reader's room, valid
// until its next Read.
struct KindCells {
  std::string_view cell;   // the cell of the property's field; N: the family name
  std::string_view given;  // N: the given name
  // False where the reading leaves nothing of the value (a TEL that was only
  // its tel: scheme): the cell stays free for the field's next value.
  bool keeps = true;
};

class PropertyKindReader {
 public:
  // kName: family and given name, the first two components. kAddress: every
  // non-empty component in order, joined by a blank. kTel: a 4.0 "tel:"
  // URI's scheme taken off. kQq: Apple's "x-apple:" scheme taken off.
  // kText: the whole value.
  KindCells Read(PropertyRead read, const EscapedValue& value);
  KindCells Read(PropertyRead read, const ComponentsValue& value);

 private:
  template <typename Value>
  KindCells ReadKind(PropertyRead read, const Value& value);

  std::string first_;
  std::string second_;
};
