// Where a view's cookies and local storage are kept between runs: the cookie
// jar is the browser's cookie list as JSON, the local-storage file one
// object of items per origin. Both are written beside the target and moved
// into place, so a crash never leaves half a file.
#pragma once

#include <json/json.h>

#include <string>

namespace node {

// The file's JSON; null when it is missing or not JSON.
Json::Value ReadJsonFile(const std::u16string& path);
bool WriteJsonFile(const std::u16string& path, const Json::Value& value);
// The browser's saved cookie records in the form that sets them again.
Json::Value CookiesToSet(const Json::Value& cookies);
// A script answering {origin, items} of the page's local storage.
std::string LocalStorageReadScript();
// A script that puts back the saved items of the page's origin that the
// page does not have yet.
std::string LocalStorageSeedScript(const Json::Value& all);

}  // namespace node
