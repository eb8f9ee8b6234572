// The crash report's one HTTP request, on the foundation's HTTP client.
#pragma once

#include <string>

namespace crash_report {

struct PostResult {
  bool ok = false;
  std::string answer;  // the body received (UTF-8 as the service sends it)
  std::u16string error;  // the HTTP client's error text when not ok
};

// POSTs a form body (application/x-www-form-urlencoded) to url, http only,
// with short connect and total time-outs so a crashing program does not
// hang on a dead log host.
PostResult PostForm(const std::string& url, const std::string& body, long connect_timeout_ms, long timeout_ms);

}  // namespace crash_report
