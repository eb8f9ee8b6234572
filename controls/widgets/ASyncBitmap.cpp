#include "controls/widgets/ASyncBitmap.h"

#include <wininet.h>

#include <algorithm>
#include <mutex>

#include "controls/widgets/LoadFile.h"
#include "foundation/base/Win32Thread.h"
#include "foundation/net/CurlHttpBase.h"
#include "foundation/net/CurlInclude.h"
#include "foundation/text/FormatString.h"
#include "foundation/text/StringConvert.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/KitTypes.h"

struct CASyncBitmap::Job {
  uint32_t serial = 0;
  HWND sink = nullptr;
  std::u16string source;
  int32_t connectMs = 0, totalMs = 0;
  std::string proxy;
  size_t maxBytes = 0;
  std::atomic<bool> stop{false};
  std::mutex lock;
  AsyncBitmapResult result;  // under lock
};

namespace {

constexpr UINT kJobDoneMessage = WM_APP + 0x231;
constexpr const char16_t* kSinkClass = u"ZavroAsyncBitmapSink";

std::atomic<int> g_liveWorkers{0};

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && kit::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The HTTP client with a stop and a size limit: both end the transfer from
// inside it.
class CImageQuery : public CCurlHttpQuery {
 public:
  CImageQuery(const CASyncBitmap::Job& job)
      : CCurlHttpQuery(W2Utf8(job.source), "", job.connectMs, job.totalMs, false), job_(job) {
    setProxy(job.proxy);
  }
  bool curSetOptPost() override {
    return setOption(CURLOPT_XFERINFOFUNCTION, reinterpret_cast<const void*>(&Progress)) &&
           setOption(CURLOPT_XFERINFODATA, static_cast<const void*>(this)) && setOption(CURLOPT_NOPROGRESS, 0L);
  }
  size_t onWrite(const char* data, size_t size, size_t count) override {
    if (job_.stop || getResponseSize() + size * count > job_.maxBytes) return 0;  // fails the transfer
    return CCurlHttpQuery::onWrite(data, size, count);
  }

 private:
  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CImageQuery*>(user)->job_.stop ? 1 : 0;
  }
  const CASyncBitmap::Job& job_;
};

// The failures where the server was never reached, so another HTTP stack
// (with the system's proxy and certificate settings) may do better.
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
    default:
      return false;
  }
}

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

// The WinINet attempt, held to the same rules as the HTTP client's.
bool FetchWinInet(const CASyncBitmap::Job& job, std::string& body, long& status, std::u16string& error) {
  InternetHandle inet(InternetOpenW(u"Mozilla/5.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!inet.get()) {
    error = FormatString(u"WinINet 无法启动 (%d)", int(GetLastError()));
    return false;
  }
  DWORD connectMs = DWORD(job.connectMs), totalMs = DWORD(job.totalMs);
  if (connectMs) InternetSetOptionW(inet.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof connectMs);
  if (totalMs) {
    InternetSetOptionW(inet.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &totalMs, sizeof totalMs);
    InternetSetOptionW(inet.get(), INTERNET_OPTION_SEND_TIMEOUT, &totalMs, sizeof totalMs);
  }
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                      INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES;
  InternetHandle url(InternetOpenUrlW(inet.get(), job.source.c_str(), nullptr, 0, flags, 0));
  if (!url.get()) {
    error = FormatString(u"WinINet 无法连接 (%d),%s", int(GetLastError()), job.source);
    return false;
  }
  DWORD code = 0, len = sizeof code;
  if (!HttpQueryInfoW(url.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &len, nullptr)) code = 0;
  status = long(code);
  if (code < 200 || code >= 300) {
    error = FormatString(u"HTTP error %d,%s", int(code), job.source);
    return false;
  }
  DWORD expected = 0;
  len = sizeof expected;
  bool sized = HttpQueryInfoW(url.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &expected, &len, nullptr);
  if (sized && expected > job.maxBytes) {
    error = FormatString(u"图片太大,%s", job.source);
    return false;
  }
  char buf[16384];
  for (;;) {
    if (job.stop) return false;
    DWORD got = 0;
    if (!InternetReadFile(url.get(), buf, sizeof buf, &got)) {
      error = FormatString(u"传输中断 (%d),%s", int(GetLastError()), job.source);
      return false;
    }
    if (got == 0) break;
    if (body.size() + got > job.maxBytes) {
      error = FormatString(u"图片太大,%s", job.source);
      return false;
    }
    body.append(buf, got);
  }
  if (sized && body.size() != expected) {
    error = FormatString(u"传输中断,%s", job.source);
    return false;
  }
  return true;
}

bool FetchHttp(CASyncBitmap::Job& job, std::string& body, AsyncBitmapResult& result) {
  bool reached = true;
  {
    CImageQuery query(job);
    if (query.request()) {
      query.copyResponse(body);
      result.httpStatus = query.getStatusCode();
      return true;
    }
    result.httpStatus = query.getStatusCode();
    result.error = query.GetErrorText();
    reached = query.getStatusCode() != 0 || !IsUnreachable(query.getLastCode());
  }
  if (reached || job.stop) return false;
  result.usedFallback = true;
  std::u16string error;
  body.clear();
  if (FetchWinInet(job, body, result.httpStatus, error)) {
    result.error.clear();
    return true;
  }
  if (!error.empty()) result.error += u"\r\n" + error;
  return false;
}

void RunJob(const std::shared_ptr<CASyncBitmap::Job>& job) {
  AsyncBitmapResult result;
  std::string bytes;
  bool fetched = false;
  if (IsHttpSource(job->source)) {
    fetched = FetchHttp(*job, bytes, result);
  } else {
    std::u16string path = job->source;
    bool pathOk = !IsFileUrl(path) || FileUrlToPath(job->source, path);
    // Other schemes are not ours to open.
    if (!pathOk || (!IsFileUrl(job->source) && path.find(u"://") != std::u16string::npos)) {
      result.error = u"无法识别的图片地址:" + job->source;
    } else {
      CLoadFile file(job->maxBytes);
      fetched = file.Load(path);
      if (fetched) bytes = file.TakeData();
      else result.error = file.GetErrorText();
    }
  }
  if (fetched && !job->stop) {
    // Decoded into a new bitmap: the caller's picture is untouched on failure.
    result.bitmap = kit::DecodeImageBytes(bytes.data(), bytes.size());
    result.ok = result.bitmap != nullptr;
    if (!result.ok) result.error = u"不是可以显示的图片:" + job->source;
  }
  if (job->stop) return;
  {
    std::lock_guard<std::mutex> hold(job->lock);
    job->result = std::move(result);
  }
  // Fails harmlessly once the owner and its window are gone.
  PostMessageW(job->sink, kJobDoneMessage, WPARAM(job->serial), 0);
}

void RegisterSinkClass() {
  static bool done = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kSinkClass;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  (void)done;
}

}  // namespace

bool IsHttpSource(std::u16string_view source) {
  return StartsWithNoCase(source, u"http://") || StartsWithNoCase(source, u"https://");
}

CASyncBitmap::CASyncBitmap() = default;

CASyncBitmap::~CASyncBitmap() {
  Stop();
  if (sink_) DestroyWindow(sink_);
}

void CASyncBitmap::SetTimeouts(int32_t connectMs, int32_t totalMs) {
  connectMs_ = std::max(connectMs, 0);
  totalMs_ = std::max(totalMs, 0);
}

int CASyncBitmap::LiveWorkerCount() { return g_liveWorkers; }

bool CASyncBitmap::Start(const std::u16string& source, Callback done) {
  Stop();
  if (!sink_) {
    RegisterSinkClass();
    sink_ = CreateWindowExW(0, kSinkClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
    if (!sink_) return false;
    SetWindowLongPtrW(sink_, GWLP_USERDATA, LONG_PTR(this));
    SetWindowLongPtrW(sink_, GWLP_WNDPROC, LONG_PTR(&SinkProc));
  }
  auto job = std::make_shared<Job>();
  job->serial = nextSerial_++;
  job->sink = sink_;
  job->source = source;
  job->connectMs = connectMs_;
  job->totalMs = totalMs_;
  job->proxy = proxy_;
  job->maxBytes = maxBytes_;
  ++g_liveWorkers;
  HANDLE thread = StartWin32Thread([job] {
    struct Leaving {
      ~Leaving() { --g_liveWorkers; }
    } leaving;
    RunJob(job);
  });
  if (!thread) {
    --g_liveWorkers;
    return false;
  }
  CloseHandle(thread);  // the worker owns what it needs
  job_ = std::move(job);
  done_ = std::move(done);
  return true;
}

void CASyncBitmap::Stop() {
  if (job_) job_->stop = true;
  job_.reset();
  done_ = nullptr;
}

LRESULT CALLBACK CASyncBitmap::SinkProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kJobDoneMessage) {
    if (auto* self = reinterpret_cast<CASyncBitmap*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
      try {
        self->OnJobDone(uint32_t(wp));
      } catch (...) {
        // Nothing may leave a window procedure.
      }
    }
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void CASyncBitmap::OnJobDone(uint32_t serial) {
  // A stopped or replaced fetch may still post; only the current one counts.
  if (!job_ || job_->serial != serial || job_->stop) return;
  std::shared_ptr<Job> job = std::move(job_);
  Callback done = std::move(done_);
  done_ = nullptr;
  AsyncBitmapResult result;
  {
    std::lock_guard<std::mutex> hold(job->lock);
    result = std::move(job->result);
  }
  // done may start another fetch or destroy this object.
  if (done) done(result);
}
