#include "engine/vcard/FieldProperties.h"

#include "engine/table/FieldId.h"
#include "engine/vcard/VCard.h"

namespace {

// Shared by both output tables: properties that never declare a charset.
FieldPropertyTable BaseEntries() {
  return {
      {kFieldBirthday, {"BDAY", {}}},
      {kFieldMsn, {"X-MSN", {}}},
      {kFieldYahoo, {"X-YAHOO", {}}},
      {kFieldSkype, {"X-SKYPE-USERNAME", {}}},
      {kFieldGoogleTalk, {"X-GOOGLE-TALK", {}}},
      {kFieldIcq, {"X-ICQ", {}}},
      {kFieldUrl, {"URL", {}}},
      {kFieldQq, {"X-QQ", {}}},
      {kFieldTel, {"TEL", {}}},
      {kFieldTelCell, {"TEL", {{"TYPE", "CELL"}}}},
      {kFieldTelHome, {"TEL", {{"TYPE", "HOME"}}}},
      {kFieldTelWork, {"TEL", {{"TYPE", "WORK"}}}},
      {kFieldEmail, {"EMAIL", {}}},
      {kFieldEmailWork, {"EMAIL", {{"TYPE", "WORK"}}}},
      {kFieldEmailHome, {"EMAIL", {{"TYPE", "HOME"}}}},
  };
}

// The text properties, each with the given extra parameters appended.
FieldPropertyTable TextEntries(const std::vector<std::pair<std::string, std::string>>& extra) {
  auto with = [&](std::vector<std::pair<std::string, std::string>> params) {
    params.insert(params.end(), extra.begin(), extra.end());
    return params;
  };
  return {
      {kFieldName, {"N", with({})}},
      {kFieldFullName, {"FN", with({})}},
      {kFieldNickname, {"NICKNAME", with({})}},
      {kFieldOrg, {"ORG", with({})}},
      {kFieldTitle, {"TITLE", with({})}},
      {kFieldNote, {"NOTE", with({})}},
      {kFieldAddress, {"ADR", with({})}},
      {kFieldAddressWork, {"ADR", with({{"TYPE", "WORK"}})}},
      {kFieldAddressHome, {"ADR", with({{"TYPE", "HOME"}})}},
  };
}

FieldPropertyTable MakeOutputTable(const std::vector<std::pair<std::string, std::string>>& extra) {
  FieldPropertyTable table = TextEntries(extra);
  FieldPropertyTable base = BaseEntries();
  table.insert(table.end(), base.begin(), base.end());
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

void FieldIdSlots::Fill(std::string_view value_text) {
  std::vector<std::string> pieces = SplitVCardValues(value_text, ';', true);
  for (std::string& piece : pieces) piece = UnescapeVCardValue(piece);
  FillFromValues(pieces);
}

void FieldIdSlots::FillFromValues(const std::vector<std::string>& values) {
  for (size_t k = 0; k < values_.size(); ++k) values_[k] = k < values.size() ? values[k] : std::string();
}

const std::string& FieldIdSlots::Value(size_t index) const {
  static const std::string empty;
  return index < values_.size() ? values_[index] : empty;
}

std::optional<int32_t> FieldIdSlots::Id(size_t index) const {
  if (index >= ids_.size()) return std::nullopt;
  return ids_[index];
}

const PropertyFieldIds& GetPropertyFieldIds() {
  static const PropertyFieldIds table = {
      {"N", FieldIdSlots({kFieldFamilyName, kFieldGivenName})},
      {"FN", FieldIdSlots({kFieldFullName})},
      {"NICKNAME", FieldIdSlots({kFieldNickname})},
      {"TEL", FieldIdSlots({kFieldTel})},
      {"ADR", FieldIdSlots({kFieldUnused, kFieldUnused, kFieldAddress})},
      {"BDAY", FieldIdSlots({kFieldBirthday})},
      {"ORG", FieldIdSlots({kFieldOrg})},
      {"TITLE", FieldIdSlots({kFieldTitle})},
      {"NOTE", FieldIdSlots({kFieldNote})},
      {"EMAIL", FieldIdSlots({kFieldEmail})},
      {"URL", FieldIdSlots({kFieldUrl})},
      {"X-QQ", FieldIdSlots({kFieldQq})},
      {"X-ICQ", FieldIdSlots({kFieldIcq})},
      {"X-GOOGLE-TALK", FieldIdSlots({kFieldGoogleTalk})},
      {"X-SKYPE-USERNAME", FieldIdSlots({kFieldSkype})},
      {"X-YAHOO", FieldIdSlots({kFieldYahoo})},
      {"X-MSN", FieldIdSlots({kFieldMsn})},
  };
  return table;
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
