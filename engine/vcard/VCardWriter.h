// VCardWriter: serialises cards into vCard text, every line ended by CR LF,
// nothing folded. Values are escaped for the card's version so that a reader
// gets each component back exactly:
//   3.0 and 4.0: backslash, comma and semicolon get a backslash, and a line
//     break (CR LF, CR or LF) is written as "\n".
//   2.1: a semicolon gets a backslash; a value with a line break is written
//     quoted-printable (ENCODING=QUOTED-PRINTABLE, "=" as =3D, each break as
//     =0D=0A), other bytes as they are so the text can still change charset.
// So no cell can ever start a property line of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vcard/VCard.h"
#include "foundation/text/ByteScan.h"

class VCardWriter {
 public:
  // Appends to out, which the writer does not own.
  explicit VCardWriter(std::string& out) : out_(out) {}

  VCardWriter& WriteCards(const std::vector<VCard>& cards);
  // BEGIN, VERSION, one line per property in the card's order, END.
  VCardWriter& WriteCard(const VCard& card);
  // One property line, escaped for version, CR LF included.
  VCardWriter& WriteProperty(const VCardProperty& property, int32_t version = kVCard30);
  // ";"-separated key=value pairs in multimap order (no leading ";").
  VCardWriter& WriteParams(const VCardParams& params);

 private:
  std::string& out_;
};

// The pieces the writer and the table builder share, so both write alike.
namespace vcardtext {

// True when a 2.1 value must be written quoted-printable. Inline: the card
// builder asks it of every cell.
inline bool HasLineBreak(std::string_view text) {
  return bytescan::FindAnyOf(text, 0, '\r', '\n') != std::string_view::npos;
}
// "group." when there is a group, the name, ";" and the parameters when
// there are any, then ":". In 2.1 with quoted_printable the parameters get
// ENCODING=QUOTED-PRINTABLE; in other versions a quoted-printable encoding
// is dropped, as values are plain text.
void AppendPropertyHead(std::string& out, std::string_view group, std::string_view name, const VCardParams& params,
                        int32_t version, bool quoted_printable);
// A parameter value: double quotes, CR and LF (which no form can carry) are
// left out; a value holding ":", ";" or "," is put in double quotes.
void AppendParamValue(std::string& out, std::string_view value);
// One plain component, escaped for version.
void AppendComponent(std::string& out, std::string_view component, int32_t version, bool quoted_printable);
// A table cell that holds several components: separated by ";", with "\;"
// and "\\" standing for a semicolon and a backslash inside a component (the
// form BuildStructuredColumns makes). Each component is escaped for version.
void AppendStructuredCell(std::string& out, std::string_view cell, int32_t version, bool quoted_printable);

}  // namespace vcardtext
