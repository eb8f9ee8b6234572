// The one table of vCard properties the program knows: for each, how its
// value is read into a contact table (read) and which field ids are written
// as it with which parameters (write). Both load routes, the strict reader's
// conversion and the writers' property tables take their rules from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How a property's value becomes cells.
enum class PropertyRead {
  kText,     // the whole value, unescaped, in the property's field
  kName,     // N: family and given name, the first two components
  kAddress,  // ADR: every non-empty component in order, joined by a blank
  kQq,       // a QQ number, Apple's "x-apple:" scheme taken off
  kTel,      // a number, a 4.0 "tel:" URI's scheme taken off
};

struct PropertyWriteAs {
  int32_t field_id;
  std::string_view type;  // the TYPE parameter's value, empty for none
};

struct VCardPropertyRule {
  std::string_view name;  // upper case, as written
  int32_t field_id;       // the field its value is read into
  PropertyRead read;
  // Written with the output's CHARSET parameter (text rather than numbers
  // and addresses of the net).
  bool text;
  std::vector<PropertyWriteAs> write;
};

// Every rule, in the table's order: each property with the field ids it
// reads into and writes from.
const std::vector<VCardPropertyRule>& GetPropertyFieldIds();
// The rule of a property name, ASCII letter case aside; null for a name the
// program does not read.
const VCardPropertyRule* FindPropertyRule(std::string_view name);
// The rule a property is read by: its name's, else the QQ rule when the QQ
// quirk marks it; null when it is not read. params_text: the parameters as
// written, each led by ";".
const VCardPropertyRule* ReadRuleOf(std::string_view name, std::string_view params_text);
// The same for parameters already split.
const VCardPropertyRule* ReadRuleOf(std::string_view name, const std::vector<std::string>& params);

// Apple writes a QQ number as a property of its own naming that a "QQ"
// parameter value marks, the number after an "x-apple:" scheme. The one home
// of that quirk.
struct QqQuirk {
  static bool Marks(std::string_view params_text);
  static bool Marks(const std::vector<std::string>& params);
  // The number without the scheme (up to a further ":"); other values as
  // they are.
  static std::string_view Number(std::string_view value);
};

// (field id, cell) pairs, as a property's value fills them.
using FieldValueList = std::vector<std::pair<int32_t, std::string>>;

// The cells of a value whose components are already split and unescaped:
// the read handler of the rule.
void ReadComponents(const VCardPropertyRule& rule, const std::vector<std::string>& components, FieldValueList& out);

// A 4.0 TEL given as a URI ("tel:+86-138-0013-8000") without its scheme;
// other values as they are.
std::string_view TelNumber(std::string_view value);

// The value of the CHARSET parameter (its name matched without regard to
// case, quotes taken off), empty without one. params_text: the parameters as
// written, each led by ";"; or split.
std::string_view CharsetParam(std::string_view params_text);
std::string_view CharsetParam(const std::vector<std::string>& params);
// 2.1 escapes only the semicolon; 3.0 and 4.0 also backslash, comma and line
// breaks. A card without VERSION is read as 3.0. Gets each property of a
// card by name and value.
template <typename Properties, typename NameOf, typename ValueOf>
bool CardUsesFullEscapes(const Properties& properties, NameOf name_of, ValueOf value_of);

// Undoes the escapes of the card's version, appended to out.
void AppendUnescapedByVersion(std::string_view piece, bool full, std::string& out);
std::string UnescapeByVersion(std::string_view piece, bool full);

// The ADR rule, one component at a time: a non-empty component joins the
// line after a blank.
void AppendAddressComponent(std::string& line, std::string_view component);

// Calls piece(text, index, has_backslash) for each component of a structured
// value (cut at ";" not escaped by a backslash), still escaped; returns
// their count.
template <typename Piece>
size_t ForEachStructuredPiece(std::string_view text, Piece&& piece) {
  size_t count = 0;
  size_t start = 0;
  bool backslash = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      backslash = true;
      if (i + 1 < text.size()) ++i;
      continue;
    }
    if (text[i] == ';') {
      piece(text.substr(start, i - start), count++, backslash);
      start = i + 1;
      backslash = false;
    }
  }
  piece(text.substr(start), count++, backslash);
  return count;
}

// The card route's cells, one at a time. A structured value (N, ADR) keeps
// its components apart for the later steps: each is unescaped by the card's
// rules, then only its backslashes and semicolons are escaped again.
std::string NormaliseStructuredValue(std::string_view value, bool full);
// A normalised ADR cell to its line, by the ADR rule.
void JoinAddressCell(std::string& cell);
// A normalised N cell to its family and given name.
void SplitNameCell(std::string_view cell, std::string& family, std::string& given);
void StripQqQuirkCell(std::string& cell);

bool IsVersionProperty(std::string_view name);
bool IsVersion21(std::string_view value);

template <typename Properties, typename NameOf, typename ValueOf>
bool CardUsesFullEscapes(const Properties& properties, NameOf name_of, ValueOf value_of) {
  for (const auto& property : properties) {
    if (IsVersionProperty(name_of(property))) return !IsVersion21(value_of(property));
  }
  return true;
}
