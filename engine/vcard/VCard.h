// The vCard object model: a VCard holds VCardProperty objects (group, name,
// component values, VCardParams) in the order they were added, which is also
// the order they are written in. Values hold the plain component texts; the
// writer escapes them for the card's version and a reader unescapes them, so
// a cell read back equals the cell written. Everything is UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum VCardVersion : int32_t { kVCard21 = 0, kVCard30 = 1, kVCard40 = 2 };

// "2.1", "3.0" or "4.0"; any other value gives "3.0".
std::string_view VCardVersionText(int32_t version);

// Cuts text at every separator; with honour_escapes a backslash and the
// character after it form a pair kept whole (backslash included) inside the
// piece, so an escaped separator does not cut and "\\" before one does. The
// text after the last separator is always a piece, so "" gives one empty
// piece and a trailing separator an empty last piece.
std::vector<std::string> SplitVCardValues(std::string_view text, char separator, bool honour_escapes);

// Undoes value escaping: "\\" "\;" "\," give the character, "\n" and "\N" a
// line feed; a backslash before anything else is dropped and what follows
// kept (as other readers do). A lone backslash at the end stays.
std::string UnescapeVCardValue(std::string_view piece);
// The same, appended to out.
void AppendUnescapedVCardValue(std::string_view piece, std::string& out);

// Parameters: an ordered multimap whose keys are upper-cased (ASCII a-z only)
// on every insertion and lookup. Keys sort byte-wise; equal keys keep their
// insertion order, so a TYPE list stays in the order it was given.
class VCardParams {
 public:
  using Map = std::multimap<std::string, std::string>;
  using const_iterator = Map::const_iterator;

  static std::string NormaliseKey(std::string_view key);

  // One more entry; entries of the same key stay.
  void Add(std::string_view key, std::string_view value);
  // Every entry of the key replaced by this one.
  void Set(std::string_view key, std::string_view value);
  void Remove(std::string_view key);
  // The first value of the key; throws std::runtime_error("param not found")
  // when there is none.
  const std::string& Get(std::string_view key) const;
  // The first value of the key, or null.
  const std::string* Find(std::string_view key) const;
  std::pair<const_iterator, const_iterator> EqualRange(std::string_view key) const;

  bool empty() const { return map_.empty(); }
  size_t size() const { return map_.size(); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  bool operator==(const VCardParams& other) const { return map_ == other.map_; }

 private:
  Map map_;
};

class VCardProperty {
 public:
  VCardProperty() = default;
  // The value text is cut at unescaped semicolons and each piece unescaped.
  VCardProperty(std::string name, std::string_view value_text);
  // The same with a group prefix (a named maker, as a third text argument
  // would be ambiguous with the values form).
  static VCardProperty Grouped(std::string group, std::string name, std::string_view value_text);
  VCardProperty(std::string name, std::vector<std::string> values, VCardParams params);

  const std::string& Group() const { return group_; }
  const std::string& Name() const { return name_; }
  const std::vector<std::string>& Values() const { return values_; }
  std::vector<std::string>& MutableValues() { return values_; }
  const VCardParams& Params() const { return params_; }
  VCardParams& MutableParams() { return params_; }

  void SetGroup(std::string group) { group_ = std::move(group); }
  void SetName(std::string name) { name_ = std::move(name); }
  void SetParams(VCardParams params) { params_ = std::move(params); }
  // The components joined with ";", as plain text (nothing escaped).
  std::string ValueText() const;

  bool operator==(const VCardProperty& other) const = default;

 private:
  std::string group_;
  std::string name_;
  std::vector<std::string> values_;
  VCardParams params_;
};

class VCard {
 public:
  explicit VCard(int32_t version = kVCard30) : version_(version) {}

  void AddProperty(const VCardProperty& property) { properties_.push_back(property); }
  void AddProperty(VCardProperty&& property) { properties_.push_back(std::move(property)); }
  // The first property of exactly this name (case-sensitive); throws
  // std::runtime_error("Property not found") when there is none.
  const VCardProperty& GetProperty(std::string_view name) const;
  // The first property of exactly this name, or null.
  const VCardProperty* FindProperty(std::string_view name) const;
  void RemoveProperties(std::string_view name);

  const std::vector<VCardProperty>& Properties() const { return properties_; }
  int32_t Version() const { return version_; }
  void SetVersion(int32_t version) { version_ = version; }
  std::string_view VersionText() const { return VCardVersionText(version_); }

  bool operator==(const VCard& other) const = default;

 private:
  std::vector<VCardProperty> properties_;
  int32_t version_;
};
