// Static tables that tie FieldId numbers to vCard properties: which property
// and parameters a column of an id is written as (one table for UTF-8
// output, one for ANSI output whose text properties declare CHARSET=GB2312),
// and which ids the components of a read property feed. Every table is a
// function-local static, built completely on first use (safe from several
// workers at once) and never changed; callers copy what they keep.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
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

// The field ids that the components of one read property feed.
class FieldIdSlots {
 public:
  FieldIdSlots() = default;
  explicit FieldIdSlots(std::vector<int32_t> ids) : ids_(std::move(ids)), values_(ids_.size()) {}

  // Cuts value_text at unescaped ";" and gives piece k, unescaped, to slot k;
  // surplus components are dropped, missing ones left empty.
  void Fill(std::string_view value_text);
  // The same from components already split and unescaped.
  void FillFromValues(const std::vector<std::string>& values);

  // Empty for an index out of range.
  const std::string& Value(size_t index) const;
  // None for an index out of range.
  std::optional<int32_t> Id(size_t index) const;
  size_t Count() const { return ids_.size(); }

 private:
  std::vector<int32_t> ids_;  // 0: the component is not taken
  std::vector<std::string> values_;
};

using PropertyFieldIds = std::vector<std::pair<std::string, FieldIdSlots>>;
const PropertyFieldIds& GetPropertyFieldIds();

// The value type of a vCard 4.0 property by its lower-case name.
const std::map<std::string, std::string, std::less<>>& VCard4ValueTypes();
