/*
 * Out-of-line helpers of PropertyKindReader::Read, returning views or appending to its buffers.
 */
#include "engine/vcard/PropertyKindReader.h"

#include "foundation/text/Ascii.h"

std::string_view ComponentsValue::Whole(std::string& room) const {
  if (components_.size() == 1) return components_[0];
  room.clear();
  // Puts back the ";" the cut removed: "a", "b" give "a;b"; no components give an empty text.
  for (size_t k = 0; k < components_.size(); ++k) {
    if (k > 0) room += ';';
    room += components_[k];
  }
  return room;
}

std::string_view TelNumber(std::string_view value) {
  // "tel:" alone gives an empty view, which Read reports as keeps false.
  return AsciiStartsWithNoCase(value, "tel:") ? value.substr(4) : value;
}

void AppendAddressComponent(std::string& line, std::string_view component) {
  if (component.empty()) return;
  if (!line.empty()) line += ' ';
  line += component;
}
