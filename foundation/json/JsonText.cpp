/*
 * Parses with a reader built afresh for each call, and turns both a failed parse and a jsoncpp
 * exception into false.
 */
#include "foundation/json/JsonText.h"

#include <json/reader.h>

#include <memory>

bool ParseJsonText(std::string_view utf8, Json::Value& out) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    return reader->parse(utf8.data(), utf8.data() + utf8.size(), &out, nullptr);
  } catch (const Json::Exception&) {
    return false;
  }
}
