/*
 * Keeps view data as sealed JSON files and carries it into and out of pages. A page's items come
 * from the read script, are merged by KeepPageItems and written sealed; in a later run they are
 * read back and returned by the seed script, while cookies go through CookiesToSet. The seed
 * script's mark comes back as seeded from the read script and decides how KeepPageItems merges.
 */
#include "platform/modules/node/ViewStorage.h"

#include <windows.h>

#include "foundation/crypto/UserProtect.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/FolderHelpers.h"
#include "foundation/json/JsonText.h"
#include "platform/core/UnixPath.h"

#include <memory>

namespace node {
namespace {

// Left in a page given its saved items, so that what it keeps is known to
// be all of them.
constexpr char kSeededMark[] = "__zavro_seeded";

// Written beside the target, its owner's only before it holds a byte, and
// moved over the target whole.
bool WriteOwnerOnlyFile(const std::u16string& path, const std::string& bytes) {
  // The name is fixed and the file is opened without sharing, so a second writer of the same path
  // fails while the first is at work.
  const std::u16string temp = path + u".sealing.tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // The order matters: if the rights can't be set, no byte is written. The flush puts the data on
  // disk before the move gives it the target's name.
  bool ok = KeepForOwnerOnly(temp) && WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file);
  // Closed before the move, since a file opened without delete sharing can't be renamed.
  CloseHandle(file);
  ok = ok && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

std::string CompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace

Json::Value ReadSealedJsonFile(const std::u16string& path) {
  std::string sealed, bytes;
  if (path.empty() || !ReadFileToString(path, sealed)) return Json::Value();
  KeepForOwnerOnly(path);
  if (!UnprotectForUser(sealed, bytes)) return Json::Value();
  Json::Value value;
  if (!ParseJsonText(bytes, value)) return Json::Value();
  return value;
}

bool WriteSealedJsonFile(const std::u16string& path, const Json::Value& value) {
  std::string sealed;
  // Sealed before the disk is touched, so a failure here leaves the earlier file as it was.
  if (!ProtectForUser(CompactJson(value), sealed)) return false;
  EnsureFolderOfFile(path);
  return WriteOwnerOnlyFile(path, sealed);
}

Json::Value CookiesToSet(const Json::Value& cookies) {
  Json::Value out(Json::arrayValue);
  for (const Json::Value& c : cookies) {
    if (!c.isObject() || !c["name"].isString() || !c["domain"].isString()) continue;
    Json::Value one;
    // Only these fields are copied; others in the browser's record, such as session, describe the
    // cookie and are not part of setting it.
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
         "o[k]=localStorage.getItem(k);}return {origin:location.origin,items:o,seeded:window." +
         std::string(kSeededMark) + "===true};}catch(e){return null;}})()";
}

std::string LocalStorageSeedScript(const std::string& origin, const Json::Value& items) {
  // The origin is compared inside the page, when the script runs there. defineProperty makes the
  // mark read-only, so page code can't change it. An item the page already has is newer than the
  // saved one and is kept.
  return "(function(o,s){try{if(location.origin!==o)return;Object.defineProperty(window,'" + std::string(kSeededMark) +
         "',{value:true});for(var k in s)"
         "if(localStorage.getItem(k)===null)localStorage.setItem(k,s[k]);}catch(e){}})(" +
         CompactJson(Json::Value(origin)) + "," + CompactJson(items) + ");";
}

void KeepPageItems(Json::Value& all, const std::string& origin, const Json::Value& items, bool seeded) {
  // The read script answers null when storage can't be reached; the saved items then stay as they
  // are.
  if (!items.isObject()) return;
  if (!all.isObject()) all = Json::objectValue;
  // With {a:1, b:2} saved and {b:3} in the page, a seeded page leaves {b:3}, as it had a and
  // removed it; an unseeded one leaves {a:1, b:3}.
  if (seeded || !all[origin].isObject()) {
    all[origin] = items;
    return;
  }
  for (const std::string& key : items.getMemberNames()) all[origin][key] = items[key];
}

}  // namespace node
