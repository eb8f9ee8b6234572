// CCritLock: a Win32 critical section, and CCritLockGuard, its scoped holder.
// Used where a lock must be re-entrant on one thread (the download manager's
// lists, the JSON maps).
#pragma once

#include <windows.h>

class CCritLock {
 public:
  // The section is ready to use after construction; Init after Delete makes
  // it usable again.
  CCritLock();
  ~CCritLock();
  CCritLock(const CCritLock&) = delete;
  CCritLock& operator=(const CCritLock&) = delete;

  void Init();
  void Delete();
  void Enter();
  bool TryEnter();
  // Leaves only when the calling thread owns the section; otherwise nothing.
  void Leave();

 private:
  CRITICAL_SECTION section_;
  bool ready_ = false;
};

class CCritLockGuard {
 public:
  explicit CCritLockGuard(CCritLock& lock) : lock_(lock), entered_(true) { lock_.Enter(); }
  // Enters only when enter is true, and remembers whether it did.
  CCritLockGuard(CCritLock& lock, bool enter) : lock_(lock), entered_(enter) {
    if (entered_) lock_.Enter();
  }
  ~CCritLockGuard() {
    if (entered_) lock_.Leave();
  }
  CCritLockGuard(const CCritLockGuard&) = delete;
  CCritLockGuard& operator=(const CCritLockGuard&) = delete;

  bool Entered() const { return entered_; }

 private:
  CCritLock& lock_;
  bool entered_;
};
