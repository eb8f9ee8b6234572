// Where a view's cookies and local storage are kept between runs: the cookie
// jar is the browser's lasting cookies as JSON (session cookies end with the
// run), the local-storage file one object of items per origin. Both are
// sealed for the current user (UserProtect.h), written beside the target
// and moved into place, so a crash never leaves half a file.
#pragma once

#include <json/json.h>

#include <string>

namespace node {

// The sealed file's JSON; null when it is missing, does not open for this
// user or is not JSON: such a file is ignored (never shown or logged) and
// replaced by the next write.
Json::Value ReadSealedJsonFile(const std::u16string& path);
bool WriteSealedJsonFile(const std::u16string& path, const Json::Value& value);
// The browser's lasting cookie records, in the form that sets them again.
Json::Value CookiesToSet(const Json::Value& cookies);
// A script answering {origin, items} of the page's local storage.
std::string LocalStorageReadScript();
// A script that puts back the saved items of the page's origin that the
// page does not have yet.
std::string LocalStorageSeedScript(const Json::Value& all);

}  // namespace node
