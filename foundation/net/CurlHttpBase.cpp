/*
 * Carries out one HTTP request over a libcurl easy handle. The request method admits one caller,
 * then perform clears the last result, readies the handle and headers, sets options in three steps
 * and calls transfer, which judges the outcome. During the transfer libcurl calls back through the
 * trampolines into the virtual onWrite and onDebug, so subclasses can redirect the body. The
 * handle and header list are kept between requests for reuse and are freed by Init and the
 * destructor.
 */
#include "foundation/net/CurlHttpBase.h"

#include <windows.h>

#include <stdexcept>

#include "foundation/net/CurlHttpGlobal.h"
#include "foundation/net/CurlInclude.h"
#include "foundation/net/UrlEscape.h"
#include "foundation/text/FormatString.h"
#include "foundation/trace/DebugTrace.h"
#include "foundation/text/StringConvert.h"

namespace {

CURL* Handle(void* handle) { return static_cast<CURL*>(handle); }

// Callbacks from libcurl: no exception may cross back into it.
size_t WriteTrampoline(char* data, size_t size, size_t count, void* user) {
  try {
    return static_cast<CCurlHttpBase*>(user)->onWrite(data, size, count);
  } catch (...) {
    return 0;  // a short count fails the transfer with a write error
  }
}

int DebugTrampoline(CURL* handle, curl_infotype type, char* data, size_t size, void* user) {
  try {
    return static_cast<CCurlHttpBase*>(user)->onDebug(handle, static_cast<int>(type), data, size);
  } catch (...) {
    return 0;
  }
}

}  // namespace

CCurlHttpBase::CCurlHttpBase() { CCurlHttpBase::Init(); }

CCurlHttpBase::CCurlHttpBase(const std::string& url, const std::string& ca_file, int32_t connect_timeout_ms,
                             int32_t timeout_ms, bool debug) {
  // Must come first: Init sets the time-outs and the debug flag back to their defaults and would
  // wipe the arguments.
  CCurlHttpBase::Init();
  url_ = url;
  ca_file_ = ca_file;
  connect_timeout_ms_ = connect_timeout_ms;
  timeout_ms_ = timeout_ms;
  debug_ = debug;
}

CCurlHttpBase::~CCurlHttpBase() { CCurlHttpBase::uninitCurl(false); }

// Drops the handle and header list and resets time-outs and flags, while the URLs, CA file, proxy
// and last response stay. Headers meant for the next request must therefore be appended after this
// call.
void CCurlHttpBase::Init() {
  CurlGlobalInitOnce();
  CCurlHttpBase::uninitCurl(false);
  connect_timeout_ms_ = 0;
  timeout_ms_ = 0;
  debug_ = false;
  performing_ = false;
  succeeded_ = false;
  in_request_ = false;
  last_code_ = 0;
  status_code_ = 0;
}

bool CCurlHttpBase::prepareRequest() {
  resetState();
  return initCurl() && initHeaders();
}

bool CCurlHttpBase::request() {
  // A second caller must not disturb the request under way.
  if (in_request_.exchange(true)) return false;
  bool result = false;
  try {
    result = perform();
  } catch (const std::exception& e) {
    // An exception thrown during transfer skips the line that clears this flag, and perform would
    // then refuse every later request.
    performing_ = false;
    appendErrorText(Acsi2W(e.what()));
  }
  in_request_ = false;
  return result;
}

bool CCurlHttpBase::perform() {
  // Stops a nested call to perform, for example from a write callback, which does not pass the
  // in_request_ test.
  if (performing_) return false;
  if (!prepareRequest() || !curSetOptPre() || !curSetOpt() || !curSetOptPost()) return false;
  return transfer();
}

bool CCurlHttpBase::transfer() {
  performing_ = true;
  // Cleared so that failWithCode cannot add the detail of an earlier transfer to this one's
  // message.
  error_detail_[0] = 0;
  const CURLcode code = curl_easy_perform(Handle(handle_));
  // Read whatever the code: a transfer that times out in the middle of the body may already have a
  // status such as 200.
  curl_easy_getinfo(Handle(handle_), CURLINFO_RESPONSE_CODE, &status_code_);
  // Runs after failed transfers too, before the code is judged, so an override can finish its work
  // in both cases.
  const bool finished = performFinish(code);
  performing_ = false;
  if (code != CURLE_OK) {
    failWithCode(code);
    return false;
  }
  if (!finished || !checkResult()) return false;
  succeeded_ = true;
  return true;
}

// Below 300 is success. 404 gives "HTTP error 404," and the request URL; 302 gives the redirect
// message with its target. 304 is refused as well, and without a redirect target the place after
// the comma stays empty.
bool CCurlHttpBase::checkResult() {
  if (status_code_ >= 400) {
    appendErrorText(FormatString(u"HTTP error %d,%s", static_cast<int>(status_code_), Utf82W(getRequestUrl())));
    return false;
  }
  if (status_code_ >= 300) {
    const char* location = nullptr;
    curl_easy_getinfo(Handle(handle_), CURLINFO_REDIRECT_URL, &location);
    appendErrorText(FormatString(u"HTTP redirect %d not followed,%s", static_cast<int>(status_code_),
                                 Utf82W(location ? location : "")));
    return false;
  }
  return true;
}

// With keep set nothing is released. resetState relies on this, so headers the caller appended
// before the request, and open connections, survive into it. The calls name this class because the
// destructor comes through here.
bool CCurlHttpBase::uninitCurl(bool keep) {
  if (keep) return true;
  CCurlHttpBase::freeHeaders();
  if (handle_) curl_easy_cleanup(Handle(handle_));
  handle_ = nullptr;
  return true;
}

void CCurlHttpBase::appendErrorText(const std::u16string& text) {
  const std::u16string old(GetErrorText());
  SetErrorText(old.empty() ? text : old + u"\r\n" + text);
}

void CCurlHttpBase::failWithCode(int curl_code) {
  last_code_ = curl_code;
  std::string message = curl_easy_strerror(static_cast<CURLcode>(curl_code));
  if (error_detail_[0]) message += std::string(" (") + error_detail_ + ")";
  appendErrorText(Acsi2W(message));
}

namespace {

template <typename T>
CURLcode SetOpt(void* handle, int option, T value) {
  // curl_easy_setopt is variadic and reads the value as the type the option expects, so T must be
  // exactly long, curl_off_t or a pointer. This is why numbers are passed as 1L and not 1.
  return curl_easy_setopt(Handle(handle), static_cast<CURLoption>(option), value);
}

}  // namespace

bool CCurlHttpBase::setOption(int option, long value) {
  const CURLcode code = SetOpt(handle_, option, value);
  if (code != CURLE_OK) failWithCode(code);
  return code == CURLE_OK;
}

bool CCurlHttpBase::setOptionOff(int option, int64_t value) {
  const CURLcode code = SetOpt(handle_, option, static_cast<curl_off_t>(value));
  if (code != CURLE_OK) failWithCode(code);
  return code == CURLE_OK;
}

bool CCurlHttpBase::setOption(int option, const void* value) {
  const CURLcode code = SetOpt(handle_, option, value);
  if (code != CURLE_OK) failWithCode(code);
  return code == CURLE_OK;
}

bool CCurlHttpBase::setOption(int option, const std::string& value) {
  // libcurl copies string options, so a temporary such as the escaped URL may be passed.
  const CURLcode code = SetOpt(handle_, option, value.c_str());
  if (code != CURLE_OK) failWithCode(code);
  return code == CURLE_OK;
}

// A backslash anywhere or a colon in second place marks a Windows path: "C:\ca.pem" and
// "C:/ca.pem" are converted through Wine, "/etc/ca.pem" is returned unchanged. If Wine finds no
// Unix name, the path is returned as given.
std::string CCurlHttpBase::LibraryPath(const std::string& path) {
  const bool windows_form = path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':');
  if (!windows_form) return path;
  char* unix_path = wine_get_unix_file_name(Utf82W(path).c_str());
  if (!unix_path) return path;
  std::string result(unix_path);
  // Wine allocates the name on the process heap and leaves freeing it to the caller.
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}

bool CCurlHttpBase::applyConnectionOptions(void* handle) {
  const std::string ca = ca_file_.empty() ? std::string() : LibraryPath(ca_file_);
  CURLcode code = CURLE_OK;
  auto set = [&](int option, auto value) {
    // After the first failure the remaining options are skipped, so code still holds the failure
    // that is reported below.
    if (code == CURLE_OK) code = SetOpt(handle, option, value);
  };
  // An empty proxy means no proxy at all (null would let the environment
  // choose one).
  set(CURLOPT_PROXY, proxy_.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca.empty()) set(CURLOPT_CAINFO, ca.c_str());
  set(CURLOPT_NOSIGNAL, 1L);
  // Zero leaves libcurl's defaults: 300 seconds to connect and no limit for the whole transfer.
  if (connect_timeout_ms_ != 0) set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout_ms_));
  if (timeout_ms_ != 0) set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_ms_));
  if (code != CURLE_OK) failWithCode(code);
  return code == CURLE_OK;
}

bool CCurlHttpBase::curSetOptPre() {
  if (!applyConnectionOptions(handle_)) return false;
  const bool ok = setOption(CURLOPT_ERRORBUFFER, static_cast<const void*>(error_detail_)) &&
                  setOption(CURLOPT_VERBOSE, debug_ ? 1L : 0L) &&
                  setOption(CURLOPT_DEBUGFUNCTION, debug_ ? reinterpret_cast<const void*>(&DebugTrampoline) : nullptr) &&
                  setOption(CURLOPT_DEBUGDATA, debug_ ? static_cast<const void*>(this) : nullptr) &&
                  setOption(CURLOPT_URL, urlescape::ForTransfer(getRequestUrl())) &&
                  setOption(CURLOPT_WRITEFUNCTION, reinterpret_cast<const void*>(&WriteTrampoline)) &&
                  setOption(CURLOPT_WRITEDATA, static_cast<const void*>(this));
  if (!ok) return false;
  // libcurl keeps the list pointer without copying, so the headers must not be freed or extended
  // until the transfer has ended.
  return !headers_ || setOption(CURLOPT_HTTPHEADER, static_cast<const void*>(headers_));
}

bool CCurlHttpBase::curSetOpt() { return true; }

bool CCurlHttpBase::curSetOptPost() { return true; }

bool CCurlHttpBase::performFinish(int) { return true; }

bool CCurlHttpBase::freeHeaders() {
  if (headers_) curl_slist_free_all(headers_);
  headers_ = nullptr;
  // With the list gone the default headers are gone too, and initHeaders must add them again.
  default_headers_added_ = false;
  return true;
}

bool CCurlHttpBase::appendHeader(const std::string& line) {
  curl_slist* list = curl_slist_append(headers_, line.c_str());
  // On failure curl_slist_append returns null and leaves the old list intact, so headers_ is
  // replaced only on success.
  if (!list) return false;
  headers_ = list;
  return true;
}

bool CCurlHttpBase::resetState() {
  ClearErrorText();
  uninitCurl(true);
  response_.clear();
  performing_ = false;
  succeeded_ = false;
  last_code_ = 0;
  status_code_ = 0;
  return true;
}

bool CCurlHttpBase::initCurl() {
  if (handle_) {
    // Options of an earlier request must not leak into this one; the
    // connection cache survives the reset.
    curl_easy_reset(Handle(handle_));
    return true;
  }
  handle_ = curl_easy_init();
  if (!handle_) {
    SetErrorText(u"Error:无法初始化curl,CCurlHttpBase::initCurl");
    return false;
  }
  return true;
}

bool CCurlHttpBase::initHeaders() {
  // Added once per header list, even when the caller added its own first.
  if (default_headers_added_) return true;
  if (!appendHeader("Connection: keep-alive") || !appendHeader("Cache-Control: no-cache")) return false;
  default_headers_added_ = true;
  return true;
}

int CCurlHttpBase::onDebug(void*, int info_type, const char* data, size_t size) {
  CDebugStr scope;
  // The data has no terminating zero, so its length must come from size.
  DebugOutputLine(u"Type:%d,%s", info_type, Acsi2W(std::string_view(data, size)));
  return 0;
}

size_t CCurlHttpBase::onWrite(const char* data, size_t size, size_t count) {
  const size_t bytes = size * count;
  if (bytes == 0) return 0;  // an empty body is not an error
  // A count that differs from the bytes offered makes libcurl abort, so this fails the transfer.
  if (!data) return 0;
  response_.append(data, bytes);
  return bytes;
}

// The size is given explicitly because libcurl would otherwise measure the body up to its first
// zero byte. The body itself is not copied, so post_data_ must stay unchanged until the transfer
// ends.
bool CCurlHttpPost::curSetOpt() {
  return setOption(CURLOPT_POST, 1L) &&
         setOptionOff(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<int64_t>(post_data_.size())) &&
         setOption(CURLOPT_POSTFIELDS, static_cast<const void*>(post_data_.data()));
}
