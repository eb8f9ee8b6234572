/*
 * Routes four system calls through replaceable function objects, each kept in its own static slot
 * behind one shared lock. Every public call takes a copy of its slot with Current and runs it if
 * it is not empty; otherwise it makes the Win32 call. The setters swap a slot through Replace and
 * hand back the old content, which lets a caller restore it later.
 */
#include "platform/core/Seams.h"

#include <shellapi.h>

#include <mutex>

namespace seams {
namespace {

std::mutex& SeamLock() {
  static std::mutex lock;
  return lock;
}

MessageBoxFn& MessageBoxSeam() {
  static MessageBoxFn fn;
  return fn;
}

ShellExecuteFn& ShellExecuteSeam() {
  static ShellExecuteFn fn;
  return fn;
}

ExitProcessFn& ExitProcessSeam() {
  static ExitProcessFn fn;
  return fn;
}

ShutdownSystemFn& ShutdownSystemSeam() {
  static ShutdownSystemFn fn;
  return fn;
}

template <typename Fn>
Fn Current(Fn& slot) {
  // Returns a copy, so the replacement runs outside the lock and may call a setter, and a swap on
  // another thread cannot destroy it while it runs.
  std::lock_guard<std::mutex> guard(SeamLock());
  return slot;
}

template <typename Fn>
Fn Replace(Fn& slot, Fn fn) {
  std::lock_guard<std::mutex> guard(SeamLock());
  // After the swap fn holds the previous replacement, empty if there was none.
  std::swap(slot, fn);
  return fn;
}

// Null makes ShellExecuteW use its defaults, such as the default verb, for what the caller left
// empty.
const char16_t* OrNull(const std::u16string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
  if (auto fn = Current(MessageBoxSeam())) return fn(owner, text, caption, type);
  return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

INT_PTR ShellExecuteOpen(HWND owner, const std::u16string& verb, const std::u16string& file,
                         const std::u16string& parameters, const std::u16string& folder, int show) {
  if (auto fn = Current(ShellExecuteSeam())) return fn(owner, verb, file, parameters, folder, show);
  return reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, OrNull(verb), file.c_str(), OrNull(parameters), OrNull(folder), show));
}

void ExitProcessNow(UINT code) {
  if (auto fn = Current(ExitProcessSeam())) return fn(code);
  ExitProcess(code);
}

BOOL ShutdownSystem(UINT flags, DWORD reason) {
  if (auto fn = Current(ShutdownSystemSeam())) return fn(flags, reason);
  return ExitWindowsEx(flags, reason);
}

MessageBoxFn SetMessageBoxForTesting(MessageBoxFn fn) { return Replace(MessageBoxSeam(), std::move(fn)); }
ShellExecuteFn SetShellExecuteForTesting(ShellExecuteFn fn) { return Replace(ShellExecuteSeam(), std::move(fn)); }
ExitProcessFn SetExitProcessForTesting(ExitProcessFn fn) { return Replace(ExitProcessSeam(), std::move(fn)); }
ShutdownSystemFn SetShutdownSystemForTesting(ShutdownSystemFn fn) {
  return Replace(ShutdownSystemSeam(), std::move(fn));
}

}  // namespace seams
