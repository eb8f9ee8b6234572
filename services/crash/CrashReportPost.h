// The crash report's one HTTP request, kept apart from windows.h (curl's
// headers take Wine's Windows macros for a Windows build).
#pragma once

#include <string>

namespace crash_report {

struct PostResult {
  bool ok = false;
  std::string answer;  // the body received (UTF-8 as the service sends it)
  std::string error;   // libcurl's message when not ok
};

// POSTs a form body (application/x-www-form-urlencoded) to url, http only,
// with short connect and total time-outs so a crashing program does not
// hang on a dead log host.
PostResult PostForm(const std::string& url, const std::string& body, long connect_timeout_ms, long timeout_ms);

}  // namespace crash_report
