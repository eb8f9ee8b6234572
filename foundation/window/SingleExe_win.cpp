/*
 * Tells whether this process is the first to hold a named mutex, and raises the earlier instance's
 * window if not. Check closes any mutex kept from an earlier call, creates or opens the named one
 * and keeps the handle until CloseMutex runs. Errors also give true, so only a mutex that already
 * existed makes Check return false.
 */
#include "foundation/window/SingleExe.h"

#include "foundation/text/FormatString.h"
#include "foundation/window/WindowHelpers.h"

CSingleExe::CSingleExe(const std::u16string& mutex_name, const std::u16string& window_class,
                       const std::u16string& window_title) {
  Reset();
  mutex_name_ = mutex_name;
  window_class_ = window_class;
  window_title_ = window_title;
}

CSingleExe::~CSingleExe() { CloseMutex(); }

bool CSingleExe::Check() {
  Release();
  error_.clear();
  if (mutex_name_.empty()) {
    result_ = CheckResult::kError;
    error_ = u"Err:CSingleExe::Check,mutex name is empty";
    return true;
  }
  SetLastError(ERROR_SUCCESS);
  mutex_ = CreateMutexW(nullptr, FALSE, mutex_name_.c_str());
  // Read before another call can change it: a valid handle comes back even when the mutex already
  // existed, and this code alone tells the two apart.
  const DWORD code = GetLastError();
  if (!mutex_) {
    result_ = CheckResult::kError;
    error_ = FormatString(u"Err:CSingleExe::Check,CreateMutexW,%s,%d", mutex_name_, code);
    return true;
  }
  if (code != ERROR_ALREADY_EXISTS) {
    result_ = CheckResult::kFirstInstance;
    return true;
  }
  result_ = CheckResult::kAlreadyRunning;
  if (activate_existing_) ActivateFirstInstance();
  return false;
}

bool CSingleExe::CloseMutex() {
  if (mutex_ && mutex_ != INVALID_HANDLE_VALUE) CloseHandle(mutex_);
  mutex_ = nullptr;
  return true;
}

void CSingleExe::Release() { CloseMutex(); }

bool CSingleExe::Uninit() {
  Release();
  return true;
}

void CSingleExe::Reset() {
  mutex_name_.clear();
  window_class_.clear();
  mutex_ = nullptr;
  activate_existing_ = true;
  timeout_ms_ = 120000;
}

void CSingleExe::ActivateFirstInstance() {
  // A zero or negative time-out still gives one look, without waiting.
  const DWORD timeout = timeout_ms_ > 0 ? static_cast<DWORD>(timeout_ms_) : 0;
  if (HWND window = FindWindowPolling(window_class_, window_title_, timeout)) BringWindowToFront(window);
}
