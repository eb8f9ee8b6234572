// The report sender's transport, kept apart from windows.h: curl's headers
// take Wine's Windows macros for a Windows build.
#pragma once

#include <string>

namespace usersvc {

// POSTs a UTF-8 JSON body to url; short time-outs, http and https only,
// the answer is not used. False when it failed.
bool PostJson(const std::string& url, const std::string& body);

}  // namespace usersvc
