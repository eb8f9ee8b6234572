// CCurlHttpFile: an HTTP request whose body goes to a local file, with
// resume, a free-space check, progress, pause and stop.
//
// The body is written beside the target and renamed over it only when the
// download is complete, so a failed download destroys nothing. Only a 200
// answer, or a 206 answering our own range when resuming, is saved. A name
// taken from the server is reduced to a plain file name or refused.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/net/CurlHttpBase.h"

class CCurlHttpFile;

// Receives a download's progress; a non-zero answer aborts the transfer.
class CCurlHttpFileInterface {
 public:
  virtual ~CCurlHttpFileInterface() = default;
  virtual int onFileProgress(CCurlHttpFile* file, int64_t downloaded, int64_t remote_size) = 0;
};

class CCurlHttpFile : public CCurlHttpBase {
 public:
  CCurlHttpFile();
  CCurlHttpFile(const std::u16string& local_path, const std::string& url, const std::string& ca_file,
                int32_t connect_timeout_ms, int32_t timeout_ms, bool debug);
  // Stops a running request and waits for it to end.
  ~CCurlHttpFile() override;

  // Makes a reused object like a new one (keeps URL, CA file and time-outs).
  void Init() override;
  bool perform() override;
  bool curSetOptPre() override;
  bool performFinish(int curl_code) override;
  bool resetState() override;
  size_t onWrite(const char* data, size_t size, size_t count) override;
  bool checkResult() override;
  // Opens the output for the answer that arrived (see the rules above).
  virtual bool localFileInit();
  virtual bool localFileSize();
  virtual int onProgress(int64_t total, int64_t now);
  size_t onHeader(const char* data, size_t size);

  void setLocalPath(const std::u16string& path) { local_path_ = path; }
  const std::u16string& getLocalPath() const { return local_path_; }
  void setResume(bool resume) { resume_ = resume; }
  bool getResume() const { return resume_; }
  void setProgressSink(CCurlHttpFileInterface* sink) { sink_ = sink; }
  void setUserData(int32_t data) { user_data_ = data; }
  int32_t getUserData() const { return user_data_; }
  void setStop(bool stop) { stop_ = stop; }
  bool isStop() const { return stop_; }
  int64_t getDownloaded() const { return downloaded_; }
  int64_t getRemoteSize() const { return remote_size_; }
  double getDownloadSpeed();

  // The local path becomes folder + the remote file name; the folder is made.
  bool setLocalFile(const std::string& url, const std::u16string& folder);
  std::u16string buildLocalPath(const std::string& url, const std::u16string& folder);
  // Probes with this object's settings. The name comes from the reply's
  // Content-Disposition when it is safe, else from the URL's path.
  bool GetRemoteFileName(const std::string& url, std::u16string& name);
  // The server's content length, or -1 when it sends none or cannot be asked.
  int64_t GetRemoteFileSize(const std::string& url);

  // Asks the transfer to pause or continue; carried out on the transfer's
  // own thread at its next progress call. False when nothing is performing.
  bool pauseDownload();
  bool resumeDownload();
  bool isPaused() const { return paused_; }
  bool downloadChkFinish();

  // Held by a download manager from queueing to the end of its retries.
  void setClaimed(bool claimed) { claimed_ = claimed; }
  bool isClaimed() const { return claimed_; }

  // The file name in a Content-Disposition header, as sent (empty if none).
  static std::u16string NameFromDisposition(std::string_view headers);

 private:
  bool probe(const std::string& url, std::string* headers, int64_t* length);
  void closeOutput();
  void discardOutput();
  bool commitOutput();

  std::atomic<int64_t> downloaded_{0};
  int64_t remote_size_ = -1;
  std::atomic<bool> stop_{false};
  int64_t resume_start_ = 0;
  std::u16string local_path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::u16string write_path_;  // where the body goes: beside the target, or the target when appending
  bool output_opened_ = false;
  bool complete_ = false;
  bool resume_ = false;
  std::string header_text_;
  std::atomic<bool> pause_wanted_{false};
  std::atomic<bool> paused_{false};
  CCurlHttpFileInterface* sink_ = nullptr;
  int32_t user_data_ = 0;
  std::atomic<bool> claimed_{false};
};
