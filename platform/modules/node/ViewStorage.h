// Where a view's cookies and local storage are kept between runs: the cookie
// jar is the browser's lasting cookies as JSON (session cookies end with the
// run), the local-storage file one object of items per origin. Both are
// sealed for the current user (UserProtect.h) and readable by their Unix
// owner only (Wine's sealing key is the same for every account), written
// beside the target and moved into place, so a crash never leaves half a
// file.
#pragma once

#include <json/json.h>

#include <string>

namespace node {

// The sealed file's JSON; null when it is missing, does not open for this
// user or is not JSON: such a file is ignored (never shown or logged) and
// replaced by the next write. A file an older build left readable by
// others is made its owner's only.
Json::Value ReadSealedJsonFile(const std::u16string& path);
bool WriteSealedJsonFile(const std::u16string& path, const Json::Value& value);
// The browser's lasting cookie records, in the form that sets them again.
Json::Value CookiesToSet(const Json::Value& cookies);
// A script answering {origin, items, seeded} of the page's local storage
// (seeded: the page was given its origin's saved items).
std::string LocalStorageReadScript();
// A script that puts back the saved items of one origin that a page of that
// origin does not have yet; it does nothing in a page of any other origin.
// Each page is given only its own origin's items.
std::string LocalStorageSeedScript(const std::string& origin, const Json::Value& items);
// The saved storage with a page's items: they replace the origin's saved
// ones when the page was given them (seeded), else they are added to them,
// so a page that never saw the saved items (one a link led to before its
// items could be given) cannot drop them.
void KeepPageItems(Json::Value& all, const std::string& origin, const Json::Value& items, bool seeded);

}  // namespace node
