/*
 * Sends one JSON body as a blocking POST through curl and tells whether the transfer completed.
 * Curl's global set-up runs once, on the first call; each call has its own handle and header list.
 */
#include "platform/modules/usersvc/UserSvcPost.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <curl/curl.h>
#include "platform/core/LinuxHeadersEnd.h"

#include <mutex>

namespace usersvc {
namespace {

// Claiming the whole block keeps the transfer going; a smaller count would make curl abort it.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

bool PostJson(const std::string& url, const std::string& body) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // Curl keeps only the pointer, so body must live until the transfer ends.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
  CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // An HTTP error status such as 404 still counts as success, because only transport failures
  // change the code.
  return code == CURLE_OK;
}

}  // namespace usersvc
