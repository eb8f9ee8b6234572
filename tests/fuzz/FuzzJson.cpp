// Any bytes through the flat-object JSON reader (the updater reads the update
// check's answer with it). What it reads must come back the same from the
// compact text the object writer makes of it, every number it turns into
// text must read back as the same number, and a text nested past the
// library's depth limit is refused rather than thrown.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <json/reader.h>

#include "foundation/json/JsonCpp.h"
#include "foundation/text/StringConvert.h"
#include "foundation/text/Utf8.h"

namespace {

using Texts = std::map<std::string, std::string>;

// Every scalar of the document through ValueToText.
void CheckScalars(const Json::Value& value, int depth) {
  if (depth > 64) return;
  if (value.isObject() || value.isArray()) {
    std::string text;
    if (CJsonCppReader::ValueToText(value, text)) __builtin_trap();
    for (const Json::Value& member : value) CheckScalars(member, depth + 1);
    return;
  }
  std::string text;
  if (!CJsonCppReader::ValueToText(value, text)) __builtin_trap();
  if (value.type() == Json::realValue && std::isfinite(value.asDouble())) {
    double back = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || back != value.asDouble())
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // One reader for every input, as a program keeps it, and a new one: the
  // same answer.
  static CJsonCppReader kept;
  CJsonCppReader fresh;
  Texts first, second;
  const bool read = kept.ParseFlatObject(text, first);
  if (fresh.ParseFlatObject(text, second) != read || (read && first != second)) __builtin_trap();

  Json::CharReaderBuilder builder;
  builder["failIfExtra"] = true;
  Json::Value root;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const Json::Exception&) {  // nested past the depth limit
  }
  if (parsed) {
    CheckScalars(root, 0);
    (void)JsonValueToString(root, false);
    (void)JsonValueToString(root, true);
    try {
      CJsonCppReader::CheckMember(root, "version");
    } catch (const std::runtime_error&) {
    }
  } else if (read) {
    __builtin_trap();  // read as an object, yet not JSON
  }
  if (!read) return 0;

  // Written again as texts (the writer takes UTF-16, so only valid UTF-8
  // comes back byte for byte), the object reads back the same.
  CjJsonCpp object;
  for (const auto& [key, value] : first) {
    if (!IsValidUtf8(key) || !IsValidUtf8(value)) return 0;
    object.SetValue(Utf82W(key), Utf82W(value));
  }
  Texts again;
  if (!fresh.ParseFlatObject(object.ToJsonString(), again) || again != first) {
    if (!first.empty() || object.ToJsonString() != "null") __builtin_trap();
  }
  return 0;
}
