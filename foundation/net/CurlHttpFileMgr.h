// CCurlHttpFileMgr: a queue of downloads, each run on a Win32 thread of its
// own by a dispatcher thread, with retries and an observer that hears of
// progress and of each download's end (on the download threads, one call at
// a time).
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "foundation/net/CurlHttpFile.h"
#include "foundation/tasks/CritLock.h"
#include "foundation/tasks/ThreadTask.h"

class CCurlHttpFileMgr;

class CCurlHttpFileMgrInterface {
 public:
  virtual ~CCurlHttpFileMgrInterface() = default;
  // A non-zero answer aborts the download.
  virtual int onDownloadProgress(CCurlHttpFileMgr* mgr, CCurlHttpFile* file, int64_t downloaded,
                                 int64_t remote_size) = 0;
  virtual void onDownloadFinished(CCurlHttpFileMgr* mgr, CCurlHttpFile* file, bool success) = 0;
};

class CCurlHttpFileMgrInterface2 : public CCurlHttpFileMgrInterface {
 public:
  // Before retry attempt (0-based): true gives up.
  virtual bool onDownloadRetry(CCurlHttpFileMgr* mgr, CCurlHttpFile* file, int attempt) = 0;
};

class CCurlHttpFileMgr : public CCurlHttpFileInterface {
 public:
  CCurlHttpFileMgr() = default;
  ~CCurlHttpFileMgr() override;
  CCurlHttpFileMgr(const CCurlHttpFileMgr&) = delete;
  CCurlHttpFileMgr& operator=(const CCurlHttpFileMgr&) = delete;

  int onFileProgress(CCurlHttpFile* file, int64_t downloaded, int64_t remote_size) override;

  bool Start();
  std::shared_ptr<CCurlHttpFile> AddDownload(const std::string& url, const std::u16string& local_path,
                                             int32_t user_data);
  // An empty folder keeps the body in memory; null when no local name can
  // be found or the folder cannot be made.
  std::shared_ptr<CCurlHttpFile> AddDownloadToFolder(const std::string& url, const std::u16string& folder,
                                                     int32_t user_data);
  void setObserver(CCurlHttpFileMgrInterface* observer);
  void setRetryCount(int32_t count) { retry_count_ = count; }
  int32_t getRetryCount() const { return retry_count_; }
  void setConnectTimeout(int32_t ms) { connect_timeout_ms_ = ms; }
  int32_t getConnectTimeout() const { return connect_timeout_ms_; }
  void setTimeout(int32_t ms) { timeout_ms_ = ms; }
  int32_t getTimeout() const { return timeout_ms_; }
  size_t getQueueSize();
  size_t getFileCount();
  void clearQueue();
  void clearFiles();
  // Stops the dispatcher and every download and waits for them.
  bool Shutdown();
  // An idle object of the list (reset for reuse) or a new one, held for
  // this manager until its download and retries are over.
  std::shared_ptr<CCurlHttpFile> getFileObject(const std::string& url);

 private:
  bool workerLoop();
  bool runDownload(const std::shared_ptr<CCurlHttpFile>& file);

  std::list<std::shared_ptr<CCurlHttpFile>> queue_;
  CCritLock queue_lock_;
  std::list<std::shared_ptr<CCurlHttpFile>> files_;
  CCritLock files_lock_;
  CCurlHttpFileMgrInterface* observer_ = nullptr;
  threadtask<bool> dispatcher_;
  std::atomic<bool> stop_{false};
  std::list<std::unique_ptr<threadtask<bool>>> running_;
  CCritLock running_lock_;
  CCritLock observer_lock_;
  std::atomic<int32_t> retry_count_{0};
  std::atomic<int32_t> connect_timeout_ms_{0};
  std::atomic<int32_t> timeout_ms_{0};
};
