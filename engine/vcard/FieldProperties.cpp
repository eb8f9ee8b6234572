#include "engine/vcard/FieldProperties.h"

#include "engine/vcard/VCardFieldRules.h"

namespace {

// Every written id of every rule, the output charset's parameter after a
// text property's own.
FieldPropertyTable MakeOutputTable(const std::vector<std::pair<std::string, std::string>>& extra) {
  FieldPropertyTable table;
  for (const VCardPropertyRule& rule : GetPropertyFieldIds()) {
    for (const PropertyWriteAs& as : rule.write) {
      FieldProperty property{std::string(rule.name), {}};
      if (!as.type.empty()) property.params.emplace_back("TYPE", std::string(as.type));
      if (rule.text) property.params.insert(property.params.end(), extra.begin(), extra.end());
      table.push_back({as.field_id, std::move(property)});
    }
  }
  return table;
}

}  // namespace

const FieldPropertyTable& GetUtf8FieldProperties() {
  static const FieldPropertyTable table = MakeOutputTable({});
  return table;
}

const FieldPropertyTable& GetGb2312FieldProperties() {
  // Declared GB2312 whatever the code page; the text is converted to the
  // system code page after it is built.
  static const FieldPropertyTable table = MakeOutputTable({{"CHARSET", "GB2312"}});
  return table;
}

const FieldProperty* FindFieldProperty(const FieldPropertyTable& table, int32_t field_id) {
  for (const FieldPropertyEntry& entry : table) {
    if (entry.field_id == field_id) return &entry.property;
  }
  return nullptr;
}

const std::map<std::string, std::string, std::less<>>& VCard4ValueTypes() {
  // emplace keeps the first of a repeated name ("url").
  static const auto types = [] {
    std::map<std::string, std::string, std::less<>> map;
    const char* const pairs[][2] = {
        {"fn", "text"},      {"bday", "date"},   {"anniversary", "text"}, {"gender", "sex"},
        {"lang", "language-tag"}, {"tel", "uri"}, {"geo", "uri"},        {"key", "uri"},
        {"url", "uri"},      {"photo", "uri"},   {"impp", "uri"},         {"logo", "uri"},
        {"member", "uri"},   {"related", "uri"}, {"rev", "timestamp"},    {"sound", "uri"},
        {"uid", "uri"},      {"url", "uri"},     {"fburl", "uri"},        {"caladruri", "uri"},
        {"caluri", "uri"},   {"source", "uri"},  {"adr", "text"},         {"n", "text"},
    };
    for (const auto& pair : pairs) map.emplace(pair[0], pair[1]);
    return map;
  }();
  return types;
}
