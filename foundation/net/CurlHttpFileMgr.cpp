/*
 * Hands queued downloads to threads and reuses the file objects afterwards. The Add methods claim
 * an object and queue it; workerLoop moves it to files_ and starts a thread, where runDownload
 * makes the request, repeats it on failure and reports to the observer. The claim lasts until that
 * report is over, which keeps getFileObject from handing the object out between retries. The
 * queue, the file list, the thread list and the observer each have a lock of their own.
 */
#include "foundation/net/CurlHttpFileMgr.h"

CCurlHttpFileMgr::~CCurlHttpFileMgr() { Shutdown(); }

int CCurlHttpFileMgr::onFileProgress(CCurlHttpFile* file, int64_t downloaded, int64_t remote_size) {
  // The lock is held during the callback, so once setObserver returns on another thread, the
  // former observer is no longer being called.
  CCritLockGuard guard(observer_lock_);
  return observer_ ? observer_->onDownloadProgress(this, file, downloaded, remote_size) : 0;
}

void CCurlHttpFileMgr::setObserver(CCurlHttpFileMgrInterface* observer) {
  CCritLockGuard guard(observer_lock_);
  observer_ = observer;
}

bool CCurlHttpFileMgr::Start() {
  if (dispatcher_.IsRunning(0)) return true;
  dispatcher_.SetTask([this] { return workerLoop(); });
  dispatcher_.SetStopFlag(&stop_);
  return dispatcher_.start();
}

std::shared_ptr<CCurlHttpFile> CCurlHttpFileMgr::getFileObject(const std::string& url) {
  std::shared_ptr<CCurlHttpFile> file;
  {
    CCritLockGuard guard(files_lock_);
    for (auto it = files_.begin(); it != files_.end(); ++it) {
      // Between two attempts a file is not busy but still claimed, so both are checked. Taking it
      // out of the list keeps other callers from getting it too.
      if (!(*it)->isBusy() && !(*it)->isClaimed()) {
        file = *it;
        files_.erase(it);
        break;
      }
    }
  }
  if (file) {
    file->Init();  // nothing of its last download carries over
  } else {
    file = std::make_shared<CCurlHttpFile>();
  }
  file->setClaimed(true);
  file->setUrl(url);
  // Must follow Init, which clears the sink.
  file->setProgressSink(this);
  return file;
}

std::shared_ptr<CCurlHttpFile> CCurlHttpFileMgr::AddDownload(const std::string& url, const std::u16string& local_path,
                                                             int32_t user_data) {
  auto file = getFileObject(url);
  file->setUserData(user_data);
  file->setLocalPath(local_path);
  CCritLockGuard guard(queue_lock_);
  queue_.push_back(file);
  return file;
}

std::shared_ptr<CCurlHttpFile> CCurlHttpFileMgr::AddDownloadToFolder(const std::string& url,
                                                                     const std::u16string& folder, int32_t user_data) {
  auto file = getFileObject(url);
  file->setUserData(user_data);
  // Set before setLocalFile, which sends its request for the name on the caller's thread with
  // these time-outs.
  file->setConnectTimeout(connect_timeout_ms_);
  file->setTimeout(timeout_ms_);
  if (!folder.empty() && !file->setLocalFile(url, folder)) {
    // The object was not queued, so it goes back to the list, free for reuse.
    file->setClaimed(false);
    CCritLockGuard guard(files_lock_);
    files_.push_back(file);
    return nullptr;
  }
  CCritLockGuard guard(queue_lock_);
  queue_.push_back(file);
  return file;
}

bool CCurlHttpFileMgr::workerLoop() {
  while (!stop_) {
    for (;;) {
      std::shared_ptr<CCurlHttpFile> file;
      {
        CCritLockGuard guard(queue_lock_);
        if (queue_.empty()) break;
        file = queue_.front();
        queue_.pop_front();
      }
      // Zero means not set and leaves the file's own time-out in place.
      if (connect_timeout_ms_ != 0) file->setConnectTimeout(connect_timeout_ms_);
      if (timeout_ms_ != 0) file->setTimeout(timeout_ms_);
      {
        CCritLockGuard guard(files_lock_);
        // Listed before its thread starts, so that Shutdown can find it and set its stop flag.
        files_.push_back(file);
      }
      // The captured pointer keeps the file alive even if clearFiles drops it from the list.
      auto thread = std::make_unique<threadtask<bool>>([this, file] { return runDownload(file); });
      thread->start();
      CCritLockGuard guard(running_lock_);
      running_.remove_if([](const std::unique_ptr<threadtask<bool>>& t) { return !t->IsRunning(0); });
      running_.push_back(std::move(thread));
    }
    // Waits up to 200 ms for new entries, looking at the stop flag every 20 ms.
    for (int i = 0; i < 10 && !stop_; ++i) Sleep(20);
  }
  return true;
}

// A retry count of 2 allows three requests in all, with attempts 0 and 1 announced. The count is
// read once, so a later change does not affect this download.
bool CCurlHttpFileMgr::runDownload(const std::shared_ptr<CCurlHttpFile>& file) {
  bool result = file->request();
  const int32_t retries = retry_count_;
  for (int attempt = 0; !result && attempt < retries && !stop_; ++attempt) {
    bool give_up = false;
    {
      CCritLockGuard guard(observer_lock_);
      if (auto* observer2 = dynamic_cast<CCurlHttpFileMgrInterface2*>(observer_)) {
        give_up = observer2->onDownloadRetry(this, file.get(), attempt);
      }
    }
    if (give_up) break;
    result = file->request();
  }
  {
    CCritLockGuard guard(observer_lock_);
    if (observer_) observer_->onDownloadFinished(this, file.get(), result);
  }
  // Released after the observer has been told, so the object is not reset while the observer reads
  // it.
  file->setClaimed(false);
  return result;
}

size_t CCurlHttpFileMgr::getQueueSize() {
  CCritLockGuard guard(queue_lock_);
  return queue_.size();
}

size_t CCurlHttpFileMgr::getFileCount() {
  CCritLockGuard guard(files_lock_);
  return files_.size();
}

void CCurlHttpFileMgr::clearQueue() {
  CCritLockGuard guard(queue_lock_);
  for (auto& file : queue_) file->setClaimed(false);
  queue_.clear();
}

void CCurlHttpFileMgr::clearFiles() {
  CCritLockGuard guard(files_lock_);
  files_.clear();
}

bool CCurlHttpFileMgr::Shutdown() {
  stop_ = true;
  // The dispatcher ends first, so that no download starts after the files below are told to stop.
  dispatcher_.Stop();
  stop_ = true;
  {
    CCritLockGuard guard(files_lock_);
    for (auto& file : files_) file->setStop(true);
  }
  std::list<std::unique_ptr<threadtask<bool>>> running;
  {
    // The threads are moved out and joined without the lock.
    CCritLockGuard guard(running_lock_);
    running.swap(running_);
  }
  running.clear();  // each joins its download, which the stop flag ends
  CCritLockGuard files(files_lock_);
  CCritLockGuard queue(queue_lock_);
  // Callers may still hold these files, which must not point to a manager that is gone.
  for (auto& file : files_) file->setProgressSink(nullptr);
  for (auto& file : queue_) file->setProgressSink(nullptr);
  files_.clear();
  queue_.clear();
  return true;
}
