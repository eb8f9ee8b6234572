/*
 * Loads one picture from a file or web address into the shared bitmap on behalf of a window. Run
 * repeats LoadOnce until it succeeds, the tries are used up or Stop is called. For a web address
 * libcurl goes first, and LoadWinInet follows only when LoadHttp has set unreachable_. On success
 * the bitmap is marked loaded before the window is told by a posted message. The helpers at the
 * end read local files and turn file URLs into paths.
 */
#include "controls/widgets/LoadFile.h"

#include <wininet.h>

#include <algorithm>

#include "foundation/net/CurlHttpBase.h"
#include "foundation/net/CurlInclude.h"
#include "foundation/net/UrlEscape.h"
#include "foundation/text/FormatString.h"
#include "foundation/text/StringConvert.h"
#include "platform/kit/KitTypes.h"

namespace {

constexpr std::u16string_view kFilePrefix = u"file:///";

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && kit::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The HTTP client with a stop and a size limit: both end the transfer from
// inside it. Redirects are not followed (the client's default).
class CImageQuery : public CCurlHttpQuery {
 public:
  // The stop flag is held by reference, so a Stop during the transfer is seen here; the flag must
  // outlive the query.
  CImageQuery(const std::u16string& url, int connectMs, int totalMs, const std::atomic<bool>& stop, size_t maxBytes)
      : CCurlHttpQuery(W2Utf8(url), "", connectMs, totalMs, false), stop_(stop), maxBytes_(maxBytes) {}
  // curl calls the progress function only when CURLOPT_NOPROGRESS is 0.
  bool curSetOptPost() override {
    return setOption(CURLOPT_XFERINFOFUNCTION, reinterpret_cast<const void*>(&Progress)) &&
           setOption(CURLOPT_XFERINFODATA, static_cast<const void*>(this)) && setOption(CURLOPT_NOPROGRESS, 0L);
  }
  size_t onWrite(const char* data, size_t size, size_t count) override {
    // The size is tested before the piece is added, so a body of exactly maxBytes still passes.
    if (stop_ || getResponseSize() + size * count > maxBytes_) return 0;  // fails the transfer
    return CCurlHttpQuery::onWrite(data, size, count);
  }

 private:
  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Also called while no data arrives, so a stalled transfer can be stopped; a non-zero result
    // aborts it.
    return static_cast<CImageQuery*>(user)->stop_ ? 1 : 0;
  }
  const std::atomic<bool>& stop_;
  size_t maxBytes_;
};

// The failures where the server was never reached, so another HTTP stack
// (with the system's certificate settings) may do better.
bool IsUnreachable(int curlCode) {
  switch (curlCode) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_FAILED_INIT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return true;
    // Timeouts, aborts and write errors land here, so a stopped or oversized transfer is not
    // fetched again through WinINet.
    default:
      return false;
  }
}

// Closes its handle at the end of the scope and cannot be copied, so the handle is closed once. In
// LoadWinInet the page is declared after the session and therefore closes before it.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET h) : h_(h) {}
  ~InternetHandle() {
    if (h_) InternetCloseHandle(h_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return h_; }

 private:
  HINTERNET h_;
};

}  // namespace

bool CLoadFile::Run() {
  // With retries at 0 nothing is tried and the result is false.
  for (int i = 0; i < retries && !stop_; ++i)
    if (LoadOnce()) return true;
  return false;
}

bool CLoadFile::Stop() {
  // Only raises the flag and does not wait; Run may still be on its way out when this returns.
  stop_ = true;
  return true;
}

bool CLoadFile::LoadOnce() {
  bool ok = false;
  if (IsFileUrl(url)) {
    std::u16string path;
    ok = FileUrlToPath(url, path) && bitmap->LoadFromFile(path);
    if (ok) bitmap->MarkLoaded();
  } else if (IsHttpSource(url)) {
    // Other schemes are not ours to open.
    ok = LoadHttp() || (!stop_ && LoadWinInet());
  }
  // Posting does not block the worker on the UI thread. A stop that comes after the decode
  // suppresses the message but leaves the result true.
  if (ok && !stop_ && IsWindow(hostWnd)) PostMessageW(hostWnd, kMsgLoaded, 0, LPARAM(imageWnd));
  return ok;
}

bool CLoadFile::LoadHttp() {
  // Reset on each try, so the verdict of an earlier one does not open the way to WinINet.
  unreachable_ = false;
  if (url.empty()) return false;
  CImageQuery query(url, connectMs, recvMs, stop_, maxBytes);
  query.setProxy(proxy);
  if (!query.request()) {
    // WinINet only for a server the client never reached.
    if (query.getStatusCode() == 0 && IsUnreachable(query.getLastCode())) unreachable_ = true;
    return false;
  }
  std::string body;
  query.copyResponse(body);
  if (!bitmap->LoadFromMemory(body.data(), body.size()) || stop_) return false;
  bitmap->MarkLoaded();
  return true;
}

bool CLoadFile::LoadWinInet() {
  if (url.empty() || !unreachable_) return false;
  unreachable_ = false;
  ++fallbacks;
  InternetHandle inet(InternetOpenW(u"Microsoft Internet Explorer", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!inet.get()) return false;
  DWORD conn = DWORD(connectMs), send = DWORD(sendMs), recv = DWORD(recvMs), zero = 0;
  InternetSetOptionW(inet.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &conn, sizeof conn);
  InternetSetOptionW(inet.get(), INTERNET_OPTION_SEND_TIMEOUT, &send, sizeof send);
  InternetSetOptionW(inet.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &recv, sizeof recv);
  InternetSetOptionW(inet.get(), INTERNET_OPTION_CONNECT_BACKOFF, &zero, sizeof zero);
  InternetSetOptionW(inet.get(), INTERNET_OPTION_CONNECT_RETRIES, &zero, sizeof zero);
  // No redirects and no dialogs on any of the three tries.
  const DWORD always = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES;
  // Each try drops one flag of the try before it, and the first page that opens ends the loop.
  const DWORD tries[] = {INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NEED_FILE,
                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, INTERNET_FLAG_RELOAD};
  HINTERNET opened = nullptr;
  for (DWORD flags : tries)
    if ((opened = InternetOpenUrlW(inet.get(), url.c_str(), nullptr, 0, flags | always, 0))) break;
  InternetHandle page(opened);
  if (!page.get()) return false;
  DWORD code = 0, len = sizeof code;
  if (!HttpQueryInfoW(page.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &len, nullptr)) code = 0;
  // As redirects are not followed, a 3xx answer arrives here and counts as a failure.
  if (code < 200 || code >= 300) return false;
  DWORD expected = 0;
  len = sizeof expected;
  // A response may carry no length; the body is then bounded only by the check inside the read
  // loop.
  bool sized = HttpQueryInfoW(page.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &expected, &len, nullptr);
  if (sized && expected > maxBytes) return false;
  std::string body;
  char piece[1024];
  for (;;) {
    if (stop_) return false;
    DWORD got = 0;
    if (!InternetReadFile(page.get(), piece, sizeof piece, &got)) return false;
    // A successful read of zero bytes marks the end of the body.
    if (got == 0) break;
    if (body.size() + got > maxBytes) return false;
    body.append(piece, got);
  }
  // A known length that does not match means the transfer was cut short, so the bytes are not
  // decoded.
  if ((sized && body.size() != expected) || stop_) return false;
  if (!bitmap->LoadFromMemory(body.data(), body.size())) return false;
  bitmap->MarkLoaded();
  return true;
}

bool ReadLocalFile(const std::u16string& path, size_t maxBytes, std::string& data, std::u16string& error) {
  // Cleared first and filled only after a complete read, so a failure leaves no partial data with
  // the caller.
  data.clear();
  // CreateFileW would stop at an embedded zero and open a different path from the one given.
  if (path.empty() || path.find(u'\0') != std::u16string::npos) {
    error = u"无效的文件路径";
    return false;
  }
  // Full sharing lets other programs write, rename or delete the file while it is being read.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = FormatString(u"无法打开文件:%s", path);
    return false;
  }
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) != 0;
  if (!ok || size.QuadPart <= 0 || uint64_t(size.QuadPart) > maxBytes) {
    CloseHandle(file);
    error = ok && size.QuadPart > 0 ? FormatString(u"文件太大:%s", path) : FormatString(u"文件为空或无法读取:%s", path);
    return false;
  }
  std::string bytes(size_t(size.QuadPart), '\0');
  size_t at = 0;
  while (ok && at < bytes.size()) {
    DWORD got = 0;
    // Reads at most 1 MiB at a time, so the count fits a DWORD: 2.5 MiB takes three full reads,
    // the last of 0.5 MiB.
    DWORD want = DWORD(std::min<size_t>(bytes.size() - at, 1 << 20));
    // Zero bytes before the expected end means the file has shrunk; treating that as an error
    // keeps the loop from running forever.
    ok = ReadFile(file, &bytes[at], want, &got, nullptr) != 0 && got > 0;
    at += got;
  }
  CloseHandle(file);
  if (!ok) {
    error = FormatString(u"读取文件失败:%s", path);
    return false;
  }
  data = std::move(bytes);
  return true;
}

bool IsHttpSource(std::u16string_view source) {
  return StartsWithNoCase(source, u"http://") || StartsWithNoCase(source, u"https://");
}

bool IsFileUrl(std::u16string_view source) {
  return source.size() >= kFilePrefix.size() && kit::EqualsNoCase(source.substr(0, kFilePrefix.size()), kFilePrefix);
}

bool FileUrlToPath(std::u16string_view url, std::u16string& path) {
  if (IsFileUrl(url)) url.remove_prefix(kFilePrefix.size());
  std::string utf8;
  if (!Unicode2Utf8(url, utf8)) return false;
  // Percent escapes stand for bytes, so they are decoded in UTF-8, where %C3%A9 forms one
  // character.
  std::string decoded = urlescape::DecodePercent(utf8);
  // Checked after decoding, because %00 becomes a zero only then.
  if (decoded.find('\0') != std::string::npos) return false;
  // Strict: bytes that are not UTF-8 name no file we could find.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, decoded.data(), int(decoded.size()), nullptr, 0);
  if (n <= 0 && !decoded.empty()) return false;
  std::u16string out(size_t(n), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, decoded.data(), int(decoded.size()), out.data(), n);
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  // Assigned last, so path keeps its old value when the conversion fails.
  path = std::move(out);
  return true;
}
