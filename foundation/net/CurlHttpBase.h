// CCurlHttpBase: one HTTP request at a time, carried out synchronously on
// the calling thread over libcurl's easy interface. The request runs a fixed
// sequence of overridable steps; CCurlHttpQuery is the plain GET,
// CCurlHttpPost adds a body, CCurlHttpFile writes the body to a file.
//
// A request fails (false, with the reason in the error text) when the
// transfer fails, when the server answers 400 or more, or when it answers
// with a redirect, which is never followed. Only http and https are spoken.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/base/UniteBase.h"

struct curl_slist;

class CCurlHttpBase : public CUniteBase {
 public:
  CCurlHttpBase();
  // url is UTF-8; ca_file a Windows or Unix path (empty: the platform's
  // trusted certificates); time-outs in milliseconds (0: libcurl's default).
  CCurlHttpBase(const std::string& url, const std::string& ca_file, int32_t connect_timeout_ms,
                int32_t timeout_ms, bool debug);
  ~CCurlHttpBase() override;
  CCurlHttpBase(const CCurlHttpBase&) = delete;
  CCurlHttpBase& operator=(const CCurlHttpBase&) = delete;

  void Init() override;

  virtual bool prepareRequest();
  // Runs the request. False at once, changing nothing, while another request
  // of this object is under way.
  virtual bool request();
  virtual bool perform();
  virtual bool uninitCurl(bool keep);
  virtual bool curSetOptPre();
  virtual bool curSetOpt();
  virtual bool curSetOptPost();
  virtual bool performFinish(int curl_code);
  virtual bool freeHeaders();
  virtual bool appendHeader(const std::string& line);
  virtual bool resetState();
  virtual bool initCurl();
  virtual bool initHeaders();
  virtual int onDebug(void* handle, int info_type, const char* data, size_t size);
  // Appends the bytes to the response; returns the count taken.
  virtual size_t onWrite(const char* data, size_t size, size_t count);
  // After a finished transfer: is the server's answer a success?
  virtual bool checkResult();

  void setUrl(const std::string& url) { url_ = url; }
  const std::string& getUrl() const { return url_; }
  void setUrlOverride(const std::string& url) { url_override_ = url; }
  const std::string& getUrlOverride() const { return url_override_; }
  const std::string& getRequestUrl() const { return url_override_.empty() ? url_ : url_override_; }
  void setCaFile(const std::string& path) { ca_file_ = path; }
  const std::string& getCaFile() const { return ca_file_; }
  void setProxy(const std::string& proxy) { proxy_ = proxy; }
  const std::string& getProxy() const { return proxy_; }
  void setConnectTimeout(int32_t ms) { connect_timeout_ms_ = ms; }
  int32_t getConnectTimeout() const { return connect_timeout_ms_; }
  void setTimeout(int32_t ms) { timeout_ms_ = ms; }
  int32_t getTimeout() const { return timeout_ms_; }
  void setDebug(bool debug) { debug_ = debug; }
  bool getDebug() const { return debug_; }
  void setLastCode(int32_t code) { last_code_ = code; }
  int32_t getLastCode() const { return last_code_; }
  bool isSuccess() const { return succeeded_; }
  bool isBusy() const { return in_request_ || performing_; }
  // The HTTP status of the last answer (0 when none came).
  long getStatusCode() const { return status_code_; }

  const char* getResponse() const { return response_.c_str(); }
  size_t getResponseSize() const { return response_.size(); }
  void copyResponse(std::string& out) const { out = response_; }
  void clearResponse() { response_.clear(); }

  // The path libcurl (a Linux library) can open for a Windows path; other
  // paths are returned as they are.
  static std::string LibraryPath(const std::string& path);

 protected:
  // Sets an option; on failure records the code and libcurl's message.
  bool setOption(int option, long value);
  bool setOptionOff(int option, int64_t value);  // a curl_off_t option
  bool setOption(int option, const void* value);
  bool setOption(int option, const std::string& value);
  // Applies the options every request of this object shares (proxy,
  // certificates, time-outs, protocols) to any easy handle.
  bool applyConnectionOptions(void* handle);
  // Records a libcurl failure: last code, and its message after any text
  // already in the error text.
  void failWithCode(int curl_code);
  void appendErrorText(const std::u16string& text);
  // curl_easy_perform and the steps after it.
  bool transfer();

  void* handle_ = nullptr;
  curl_slist* headers_ = nullptr;
  bool default_headers_added_ = false;
  int32_t connect_timeout_ms_ = 0;
  int32_t timeout_ms_ = 0;
  bool debug_ = false;
  std::string url_;
  std::string url_override_;
  std::string ca_file_;
  std::string response_;
  std::string proxy_;
  std::atomic<bool> performing_{false};
  bool succeeded_ = false;
  std::atomic<bool> in_request_{false};
  int32_t last_code_ = 0;
  long status_code_ = 0;
  char error_detail_[256] = {};
};

// A GET request.
class CCurlHttpQuery : public CCurlHttpBase {
 public:
  using CCurlHttpBase::CCurlHttpBase;
};

// A POST request with a body, sent with its size (zero bytes included).
class CCurlHttpPost : public CCurlHttpBase {
 public:
  using CCurlHttpBase::CCurlHttpBase;
  bool curSetOpt() override;
  void setPostData(const std::string& data) { post_data_ = data; }
  const std::string& getPostData() const { return post_data_; }

 private:
  std::string post_data_;
};
