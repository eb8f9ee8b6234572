/*
 * Turns UTF-16 keys and texts into JSON, and flat JSON objects back into texts. Both builders only
 * collect entries in maps until output is asked for; they then make one jsoncpp value, converting
 * to UTF-8 on the way, and pass it through WriteCompact. Reading goes the other way:
 * ParseFlatObject makes its reader on first use, parses the text and hands the members to
 * ValueToText one by one, stopping at the first that is not a scalar.
 */
#include "foundation/json/JsonCpp.h"

#include <json/reader.h>
#include <json/writer.h>

#include <charconv>
#include <sstream>
#include <stdexcept>

#include "foundation/text/FormatString.h"
#include "foundation/text/StringConvert.h"

namespace {

Json::Value Utf8Value(const std::u16string& text) {
  const std::string utf8 = W2Utf8(text);
  // The begin and end form keeps zero characters inside the text; a plain char pointer would end
  // at the first one.
  return Json::Value(utf8.data(), utf8.data() + utf8.size());
}

Json::Value FlatObjectValue(const JsonFlatObject& object) {
  Json::Value value(Json::objectValue);
  for (const auto& [key, text] : object) value[W2Utf8(key)] = Utf8Value(text);
  return value;
}

std::string WriteCompact(const Json::Value& value, bool indented) {
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  builder["commentStyle"] = "None";
  // An empty indentation also drops the line breaks and the spaces around the colon, giving
  // {"a":"1"}.
  if (!indented) builder["indentation"] = "";
  std::ostringstream stream;
  std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
  writer->write(value, &stream);
  return stream.str();
}

}  // namespace

CjJsonCpp::CjJsonCpp() = default;
CjJsonCpp::CjJsonCpp(const CjJsonCpp& other) = default;
CjJsonCpp& CjJsonCpp::operator=(const CjJsonCpp& other) = default;
CjJsonCpp::CjJsonCpp(CjJsonCpp&& other) noexcept = default;
CjJsonCpp& CjJsonCpp::operator=(CjJsonCpp&& other) noexcept = default;
CjJsonCpp::~CjJsonCpp() = default;

void CjJsonCpp::SetValue(const std::u16string& key, const std::u16string& text) { texts_[key] = text; }

void CjJsonCpp::SetArray(const std::u16string& key, const std::vector<std::u16string>& texts) {
  text_lists_[key] = texts;
}

void CjJsonCpp::AddArrayItem(const std::u16string& key, const std::u16string& text) {
  text_lists_[key].push_back(text);
}

void CjJsonCpp::SetObject(const std::u16string& key, const CjJsonCpp& object) { objects_[key] = object; }

void CjJsonCpp::SetObjectArray(const std::u16string& key, const std::vector<CjJsonCpp>& objects) {
  object_lists_[key] = objects;
}

void CjJsonCpp::SetValues(const std::map<std::u16string, std::u16string>& values) {
  for (const auto& [key, text] : values) texts_[key] = text;
}

// Asking for a missing key inserts it, so even a mere read adds a member with an empty text to the
// JSON.
std::u16string& CjJsonCpp::GetValue(const std::u16string& key) { return texts_[key]; }

std::vector<std::u16string>& CjJsonCpp::GetArray(const std::u16string& key) { return text_lists_[key]; }

CjJsonCpp& CjJsonCpp::ObjectMember(const std::u16string& key) { return objects_[key]; }

// The four maps are written in a fixed order, and a later kind replaces an earlier one under the
// same key: with text "1" and a non-empty object both under "a", the object wins. An empty list is
// skipped before its key is touched, so it replaces nothing. The value starts as null and becomes
// an object at the first key, which is why a nested object without members comes out as "a":null.
Json::Value CjJsonCpp::ToJsonValue() const {
  Json::Value value;
  for (const auto& [key, text] : texts_) value[W2Utf8(key)] = Utf8Value(text);
  for (const auto& [key, list] : text_lists_) {
    if (list.empty()) continue;
    Json::Value& array = value[W2Utf8(key)];
    array = Json::Value(Json::arrayValue);
    for (const auto& text : list) array.append(Utf8Value(text));
  }
  for (const auto& [key, object] : objects_) value[W2Utf8(key)] = object.ToJsonValue();
  for (const auto& [key, list] : object_lists_) {
    if (list.empty()) continue;
    Json::Value& array = value[W2Utf8(key)];
    array = Json::Value(Json::arrayValue);
    for (const auto& object : list) array.append(object.ToJsonValue());
  }
  return value;
}

std::string CjJsonCpp::ToJsonString() const { return WriteCompact(ToJsonValue(), false); }

std::u16string CjJsonCpp::ToJsonWString() const { return Utf82W(ToJsonString()); }

CJsonCppData::CJsonCppData() = default;
CJsonCppData::~CJsonCppData() = default;

void CJsonCppData::SetText(const std::u16string& key, const std::u16string& text) { texts_.Set(key, text); }

void CJsonCppData::AddObjectToList(const std::u16string& key, const JsonFlatObject& object) {
  object_lists_.GetOrCreate(key).push_back(object);
}

void CJsonCppData::AddTextToList(const std::u16string& key, const std::u16string& text) {
  text_lists_.GetOrCreate(key).push_back(text);
}

void CJsonCppData::AddArrayItem(const JsonFlatObject& object) { array_items_.push_back(object); }

void CJsonCppData::SetObject(const std::u16string& key, const JsonFlatObject& object) { objects_.Set(key, object); }

// Named members and array items exclude each other, so the kinds are counted before anything is
// built. True with an empty out means there was nothing to write; false means a mix. ToJsonString
// gives the empty text for both, so a caller who must tell them apart calls Write.
bool CJsonCppData::Write(std::u16string& out) const {
  out.clear();
  bool has_objects = false;
  // Objects without pairs do not count, as they are not written: one empty object beside two array
  // items still gives an array of two.
  for (const auto& entry : objects_.Get()) has_objects = has_objects || !entry.second.empty();
  const bool has_members =
      !texts_.Get().empty() || !object_lists_.Get().empty() || !text_lists_.Get().empty() || has_objects;
  if (has_members && !array_items_.empty()) return false;
  if (!has_members && array_items_.empty()) return true;  // nothing to write

  Json::Value value;
  for (const auto& [key, text] : texts_.Get()) value[W2Utf8(key)] = Utf8Value(text);
  for (const auto& [key, list] : object_lists_.Get()) {
    Json::Value& array = value[W2Utf8(key)];
    // Assigned before the loop so that a list without entries is written as [] and not as null.
    array = Json::Value(Json::arrayValue);
    for (const auto& object : list) array.append(FlatObjectValue(object));
  }
  for (const auto& [key, list] : text_lists_.Get()) {
    Json::Value& array = value[W2Utf8(key)];
    array = Json::Value(Json::arrayValue);
    for (const auto& text : list) array.append(Utf8Value(text));
  }
  if (!array_items_.empty()) {
    value = Json::Value(Json::arrayValue);
    for (const auto& object : array_items_) value.append(FlatObjectValue(object));
  }
  for (const auto& [key, object] : objects_.Get()) {
    // This test also protects the array form: looking up a key in an array value makes jsoncpp
    // throw, and only empty objects can be present beside array items.
    if (!object.empty()) value[W2Utf8(key)] = FlatObjectValue(object);
  }
  out = Utf82W(WriteCompact(value, false));
  return true;
}

std::u16string CJsonCppData::ToJsonString() const {
  std::u16string out;
  return Write(out) ? out : std::u16string();
}

std::u16string JsonValueToString(const Json::Value& value, bool indented) {
  return Utf82W(WriteCompact(value, indented));
}

CJsonCppReader::CJsonCppReader() : builder_(std::make_unique<Json::CharReaderBuilder>()) {
  // Text after the value is an error, not something to ignore.
  (*builder_)["failIfExtra"] = true;
}

// The header only forward-declares the reader and builder types, so their deletion has to be
// compiled here, where they are complete.
CJsonCppReader::~CJsonCppReader() {
  reader_.reset();
  builder_.reset();
}

bool CJsonCppReader::Init() { return true; }

// The builder stays, so the next reader is made with the same failIfExtra setting.
void CJsonCppReader::Release() { reader_.reset(); }

void CJsonCppReader::Clear() {}

// Entries already in out are kept, and those with a member's name are overwritten. For
// {"a":1,"b":[2],"c":3} the result is false with "a" set to "1"; "b" stops the loop and "c" is not
// reached.
bool CJsonCppReader::ParseFlatObject(std::string_view utf8, std::map<std::string, std::string>& out) {
  if (!reader_) reader_.reset(builder_->newCharReader());
  Json::Value root;
  std::string errors;
  // The reader throws, rather than fails, on a text nested past its depth
  // limit: such a text is not one we read either.
  try {
    if (!reader_->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors)) return false;
  } catch (const Json::Exception&) {
    return false;
  }
  if (!root.isObject()) return false;
  for (const std::string& name : root.getMemberNames()) {
    std::string text;
    if (!ValueToText(root[name], text)) return false;
    out[name] = text;
  }
  return true;
}

// On failure out still changes: it receives a marker text in place of a value, so callers must
// test the result before using it.
bool CJsonCppReader::ValueToText(const Json::Value& value, std::string& out) {
  try {
    switch (value.type()) {
      case Json::nullValue:
        out = "null";
        return true;
      case Json::intValue:
        out = std::to_string(value.asLargestInt());
        return true;
      case Json::uintValue:
        // A number above the signed 64-bit range, such as 18446744073709551615, has this type;
        // reading it as signed would throw.
        out = std::to_string(value.asLargestUInt());
        return true;
      case Json::realValue: {
        // The shortest text that reads back as the same double.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble());
        // to_chars writes no terminating zero, so the end comes from result.ptr. A double needs at
        // most 24 characters here, well within the buffer; 0.10 becomes "0.1" and 2.0 becomes "2".
        out.assign(buffer, result.ptr);
        return true;
      }
      case Json::booleanValue:
        out = value.asBool() ? "1" : "0";
        return true;
      case Json::stringValue:
        out = value.asString();
        return true;
      case Json::objectValue:
        out = "jcr_value_object";
        return false;
      case Json::arrayValue:
        out = "jcr_value_array";
        return false;
    }
    out = "jcr_value_unknown";
    return false;
  } catch (const std::exception&) {
    out = "jcr_value_exception";
    return false;
  }
}

void CJsonCppReader::CheckMember(const Json::Value& value, std::string_view key) {
  // Tested first because isMember itself throws jsoncpp's own exception on an array or a scalar. A
  // member whose value is null counts as present.
  if (!value.isObject()) throw std::runtime_error("Error:json 不是对象");
  const std::string name(key);
  if (!value.isMember(name)) {
    throw std::runtime_error(FormatAString("Error:json对象key不存在\r\n%s", name));
  }
}
