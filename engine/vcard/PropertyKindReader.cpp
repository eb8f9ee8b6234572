#include "engine/vcard/PropertyKindReader.h"

#include "foundation/text/Ascii.h"

namespace {

// A 4.0 TEL given as a URI ("tel:+86-138-0013-8000") without its scheme;
// other values as they are.
std::string_view TelNumber(std::string_view value) {
  return AsciiStartsWithNoCase(value, "tel:") ? value.substr(4) : value;
}

// A non-empty address component joins the line after a blank.
void AppendAddressComponent(std::string& line, std::string_view component) {
  if (component.empty()) return;
  if (!line.empty()) line += ' ';
  line += component;
}

}  // namespace

template <typename Piece>
void EscapedValue::ForEachComponent(Piece&& piece) const {
  // Cut at ";" not escaped by a backslash; has_backslash tells whether the
  // component has escapes to undo.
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

std::string_view EscapedValue::Component(std::string_view piece, bool backslash, std::string& room) const {
  if (!backslash) return piece;
  room.clear();
  AppendUnescapedByVersion(piece, full_, room);
  return room;
}

std::string_view EscapedValue::Whole(std::string& room) const {
  return Component(text_, text_.find('\\') != std::string_view::npos, room);
}

template <typename Piece>
void ComponentsValue::ForEachComponent(Piece&& piece) const {
  for (size_t k = 0; k < components_.size(); ++k) piece(std::string_view(components_[k]), k, false);
}

std::string_view ComponentsValue::Whole(std::string& room) const {
  if (components_.size() == 1) return components_[0];
  room.clear();
  for (size_t k = 0; k < components_.size(); ++k) {
    if (k > 0) room += ';';
    room += components_[k];
  }
  return room;
}

template <typename Value>
KindCells PropertyKindReader::ReadKind(PropertyRead read, const Value& value) {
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

KindCells PropertyKindReader::Read(PropertyRead read, const EscapedValue& value) { return ReadKind(read, value); }

KindCells PropertyKindReader::Read(PropertyRead read, const ComponentsValue& value) { return ReadKind(read, value); }
