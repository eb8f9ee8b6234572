// What each kind of property (PropertyRead) means: the cells one value of
// the kind fills. Every road from vCard text to a table reads its values
// here, so the roads cannot come to differ in what a kind means. Inline: the
// load reads every value of a file through it.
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

  // piece(component, index, has_backslash) for each component, still
  // escaped.
  template <typename Piece>
  void ForEachComponent(Piece&& piece) const {
    size_t index = 0;
    size_t start = 0;
    bool backslash = false;
    for (size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == '\\') {
        backslash = true;
        if (i + 1 < text_.size()) ++i;
        continue;
      }
      if (text_[i] == ';') {
        piece(text_.substr(start, i - start), index++, backslash);
        start = i + 1;
        backslash = false;
      }
    }
    piece(text_.substr(start), index, backslash);
  }
  // A component unescaped, into room where it has escapes to undo.
  std::string_view Component(std::string_view piece, bool backslash, std::string& room) const {
    if (!backslash) return piece;
    room.clear();
    AppendUnescapedByVersion(piece, full_, room);
    return room;
  }
  std::string_view Whole(std::string& room) const {
    return Component(text_, text_.find('\\') != std::string_view::npos, room);
  }

 private:
  std::string_view text_;
  bool full_;
};

// A value already cut into components and unescaped (the strict reader's).
class ComponentsValue {
 public:
  explicit ComponentsValue(const std::vector<std::string>& components) : components_(components) {}

  template <typename Piece>
  void ForEachComponent(Piece&& piece) const {
    for (size_t k = 0; k < components_.size(); ++k) piece(std::string_view(components_[k]), k, false);
  }
  std::string_view Component(std::string_view piece, bool, std::string&) const { return piece; }
  // A text value has no components: a ";" in it is its own.
  std::string_view Whole(std::string& room) const;

 private:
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

// A 4.0 TEL given as a URI ("tel:+86-138-0013-8000") without its scheme;
// other values as they are.
std::string_view TelNumber(std::string_view value);
// A non-empty address component joins the line after a blank.
void AppendAddressComponent(std::string& line, std::string_view component);

class PropertyKindReader {
 public:
  // kName: family and given name, the first two components. kAddress: every
  // non-empty component in order, joined by a blank. kTel: a 4.0 "tel:"
  // URI's scheme taken off. kQq: Apple's "x-apple:" scheme taken off.
  // kText: the whole value. Value: EscapedValue or ComponentsValue.
  template <typename Value>
  KindCells Read(PropertyRead read, const Value& value) {
    KindCells cells;
    switch (read) {
      case PropertyRead::kName:
        value.ForEachComponent([&](std::string_view piece, size_t index, bool backslash) {
          if (index == 0) cells.cell = value.Component(piece, backslash, first_);
          if (index == 1) cells.given = value.Component(piece, backslash, second_);
        });
        return cells;
      case PropertyRead::kAddress:
        first_.clear();
        value.ForEachComponent([&](std::string_view piece, size_t, bool backslash) {
          AppendAddressComponent(first_, value.Component(piece, backslash, second_));
        });
        cells.cell = first_;
        return cells;
      case PropertyRead::kTel:
        cells.cell = TelNumber(value.Whole(first_));
        cells.keeps = !cells.cell.empty();
        return cells;
      case PropertyRead::kQq: cells.cell = QqQuirk::Number(value.Whole(first_)); return cells;
      case PropertyRead::kText: cells.cell = value.Whole(first_); return cells;
    }
    return cells;
  }

 private:
  std::string first_;
  std::string second_;
};
