// The writers' view of the property rules (VCardFieldRules): which property
// and parameters a column of an id is written as, one table for UTF-8
// output, one for ANSI output whose text properties declare CHARSET=GB2312.
// Every table is a
// function-local static, built completely on first use (safe from several
// workers at once) and never changed; callers copy what they keep.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct FieldProperty {
  std::string name;
  // In declaration order; a VCardParams made from them sorts them by key.
  std::vector<std::pair<std::string, std::string>> params;
};

struct FieldPropertyEntry {
  int32_t field_id;
  FieldProperty property;
};

// Field ids are unique within a table; lookups take the first match.
using FieldPropertyTable = std::vector<FieldPropertyEntry>;

const FieldPropertyTable& GetUtf8FieldProperties();
const FieldPropertyTable& GetGb2312FieldProperties();
// The entry of the id, or null when the id is not written.
const FieldProperty* FindFieldProperty(const FieldPropertyTable& table, int32_t field_id);

// The value type of a vCard 4.0 property by its lower-case name.
const std::map<std::string, std::string, std::less<>>& VCard4ValueTypes();
