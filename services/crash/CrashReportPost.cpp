/*
 * Runs one form POST through CCurlHttpPost and gathers its outcome in a PostResult.
 */
#include "services/crash/CrashReportPost.h"

#include "foundation/net/CurlHttpBase.h"

namespace crash_report {

PostResult PostForm(const std::string& url, const std::string& body, long connect_timeout_ms, long timeout_ms) {
  CCurlHttpPost post(url, std::string(), static_cast<int32_t>(connect_timeout_ms), static_cast<int32_t>(timeout_ms),
                     false);
  post.setPostData(body);
  PostResult result;
  result.ok = post.request();
  // Copied on failure too; the error text is filled only then, so it stays empty when ok.
  post.copyResponse(result.answer);
  if (!result.ok) result.error = post.GetErrorText();
  return result;
}

}  // namespace crash_report
