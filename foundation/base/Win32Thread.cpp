/*
 * Passes a function to a new thread through a heap copy, because CreateThread carries only one
 * pointer; the thread frees it.
 */
#include "foundation/base/Win32Thread.h"

#include <memory>

namespace {

DWORD WINAPI ThreadStart(void* param) {
  std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(param));
  try {
    (*fn)();
  } catch (...) {
    // Never let an exception leave a thread start routine.
  }
  return 0;
}

}  // namespace

HANDLE StartWin32Thread(std::function<void()> fn, DWORD* thread_id) {
  auto* heap_fn = new std::function<void()>(std::move(fn));
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &ThreadStart, heap_fn, 0, &id);
  if (!thread) {
    // No thread will run, so the copy is still owned here and nobody else would free it.
    delete heap_fn;
    return nullptr;
  }
  if (thread_id) *thread_id = id;
  return thread;
}

void JoinAndCloseThread(HANDLE thread) {
  if (!thread) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}
