#include "platform/modules/node/ViewStorage.h"

#include "foundation/crypto/UserProtect.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/FolderHelpers.h"

#include <memory>

namespace node {

Json::Value ReadSealedJsonFile(const std::u16string& path) {
  std::string sealed, bytes;
  if (path.empty() || !ReadFileToString(path, sealed) || !UnprotectForUser(sealed, bytes)) return Json::Value();
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &value, nullptr)) return Json::Value();
  return value;
}

bool WriteSealedJsonFile(const std::u16string& path, const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  std::string sealed;
  if (!ProtectForUser(Json::writeString(builder, value), sealed)) return false;
  EnsureFolderOfFile(path);
  return WriteBytesToFile(path, sealed.data(), sealed.size());
}

Json::Value CookiesToSet(const Json::Value& cookies) {
  Json::Value out(Json::arrayValue);
  for (const Json::Value& c : cookies) {
    if (!c.isObject() || !c["name"].isString() || !c["domain"].isString()) continue;
    Json::Value one;
    for (const char* key : {"name", "value", "domain", "path", "secure", "httpOnly", "sameSite"})
      if (c.isMember(key)) one[key] = c[key];
    // Session cookies end with the run that made them.
    if (c["session"].asBool() || !c["expires"].isNumeric() || c["expires"].asDouble() <= 0) continue;
    one["expires"] = c["expires"];
    out.append(one);
  }
  return out;
}

std::string LocalStorageReadScript() {
  return "(function(){try{var o={};for(var i=0;i<localStorage.length;i++){var k=localStorage.key(i);"
         "o[k]=localStorage.getItem(k);}return {origin:location.origin,items:o};}catch(e){return null;}})()";
}

std::string LocalStorageSeedScript(const Json::Value& all) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return "(function(m){try{var s=m[location.origin];if(!s)return;for(var k in s)"
         "if(localStorage.getItem(k)===null)localStorage.setItem(k,s[k]);}catch(e){}})(" +
         Json::writeString(builder, all) + ");";
}

}  // namespace node
