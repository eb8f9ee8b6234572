// The one table of vCard properties the program knows: for each, the field
// its value is read into and the kind of its value (read, as
// PropertyKindReader reads it), and which field ids are written as it with
// which parameters (write). Both load routes, the strict reader's conversion
// and the writers' property tables take their rules from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The kind of a property's value: how it becomes cells is PropertyKindReader's.
enum class PropertyRead {
  kText,
  kName,     // N
  kAddress,  // ADR
  kQq,
  kTel,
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

bool IsVersionProperty(std::string_view name);
bool IsVersion21(std::string_view value);

template <typename Properties, typename NameOf, typename ValueOf>
bool CardUsesFullEscapes(const Properties& properties, NameOf name_of, ValueOf value_of) {
  for (const auto& property : properties) {
    if (IsVersionProperty(name_of(property))) return !IsVersion21(value_of(property));
  }
  return true;
}
