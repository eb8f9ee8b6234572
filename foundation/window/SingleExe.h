// Keeps the program to one running instance: the first instance holds a
// named mutex; a later one finds the first one's main window, raises it and
// ends. A mutex that cannot be made is an error of its own, never taken for
// "already running".
//
// The destructor closes the mutex; a process-wide guard is made with new and
// released with Uninit before the process ends (handles cannot be closed from
// static destruction under Wine).
#pragma once

#include <windows.h>

#include <string>

#include "foundation/window/WindowHelpers.h"

class CSingleExe {
 public:
  enum class CheckResult { kFirstInstance, kAlreadyRunning, kError };

  CSingleExe() { Reset(); }
  CSingleExe(const std::u16string& mutex_name, const std::u16string& window_class, const std::u16string& window_title);
  virtual ~CSingleExe();
  CSingleExe(const CSingleExe&) = delete;
  CSingleExe& operator=(const CSingleExe&) = delete;

  // False only when another instance holds the mutex (its window is raised
  // first when activate-existing is set). When the mutex cannot be made the
  // answer is true, so the program is not kept from starting, and
  // GetCheckResult says kError with the reason in GetError.
  virtual bool Check();
  CheckResult GetCheckResult() const { return result_; }
  const std::u16string& GetError() const { return error_; }

  virtual bool CloseMutex();
  virtual bool Uninit();
  // Empties mutex name and window class (not the title), forgets the mutex
  // handle without closing it, activate-existing on, time-out 120000 ms.
  virtual void Reset();
  virtual void Release();

  // Finds the first instance's window within the time-out and raises it.
  void ActivateFirstInstance();

  void SetMutexName(const std::u16string& name) { mutex_name_ = name; }
  const std::u16string& GetMutexName() const { return mutex_name_; }
  void SetWndClass(const std::u16string& window_class) { window_class_ = window_class; }
  const std::u16string& GetWndClass() const { return window_class_; }
  void SetWndTitle(const std::u16string& title) { window_title_ = title; }
  const std::u16string& GetWndTitle() const { return window_title_; }
  void SetTimeout(int32_t timeout_ms) { timeout_ms_ = timeout_ms; }
  int32_t GetTimeout() const { return timeout_ms_; }
  void SetActivateExisting(bool activate) { activate_existing_ = activate; }
  bool GetActivateExisting() const { return activate_existing_; }
  HANDLE GetMutexHandle() const { return mutex_; }

 private:
  std::u16string mutex_name_;
  std::u16string window_class_;
  std::u16string window_title_;
  HANDLE mutex_ = nullptr;
  bool activate_existing_ = true;
  int32_t timeout_ms_ = 120000;
  CheckResult result_ = CheckResult::kError;
  std::u16string error_;
};
