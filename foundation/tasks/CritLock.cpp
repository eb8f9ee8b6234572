/*
 * Wraps a Win32 critical section with a flag that makes repeated Init or Delete calls harmless;
 * entering and leaving belong between the two.
 */
#include "foundation/tasks/CritLock.h"

CCritLock::CCritLock() { Init(); }

CCritLock::~CCritLock() { Delete(); }

void CCritLock::Init() {
  if (ready_) return;
  InitializeCriticalSection(&section_);
  ready_ = true;
}

void CCritLock::Delete() {
  if (!ready_) return;
  DeleteCriticalSection(&section_);
  ready_ = false;
}

void CCritLock::Enter() { EnterCriticalSection(&section_); }

bool CCritLock::TryEnter() { return TryEnterCriticalSection(&section_) != FALSE; }

void CCritLock::Leave() {
  // Leaving a section another thread owns would corrupt it.
  const HANDLE owner = section_.OwningThread;
  // OwningThread holds the owner's thread id, hence the cast of an id to HANDLE.
  if (owner != reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(GetCurrentThreadId()))) return;
  LeaveCriticalSection(&section_);
}
