// Seams for what a test cannot click: message boxes, opening something in the
// shell, ending the process and shutting the system down. The program calls these functions instead of
// the Win32 ones; a test swaps in its own function object, checks what would
// have been shown or opened, and restores the real one.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

namespace seams {

using MessageBoxFn = std::function<int(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)>;
using ShellExecuteFn = std::function<INT_PTR(HWND owner, const std::u16string& verb, const std::u16string& file,
                                             const std::u16string& parameters, const std::u16string& folder, int show)>;
using ExitProcessFn = std::function<void(UINT code)>;
using ShutdownSystemFn = std::function<BOOL(UINT flags, DWORD reason)>;

// MessageBoxW through the seam.
int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);
// ShellExecuteW through the seam; the result is ShellExecuteW's (> 32 is success).
INT_PTR ShellExecuteOpen(HWND owner, const std::u16string& verb, const std::u16string& file,
                         const std::u16string& parameters, const std::u16string& folder, int show);
// ExitProcess through the seam. A replaced seam returns, so callers must not
// rely on this never returning.
void ExitProcessNow(UINT code);
// ExitWindowsEx through the seam (log off, shut down or restart the system).
BOOL ShutdownSystem(UINT flags, DWORD reason);

// Each setter installs a replacement (an empty one restores the real call)
// and returns the one it replaced.
MessageBoxFn SetMessageBoxForTesting(MessageBoxFn fn);
ShellExecuteFn SetShellExecuteForTesting(ShellExecuteFn fn);
ExitProcessFn SetExitProcessForTesting(ExitProcessFn fn);
ShutdownSystemFn SetShutdownSystemForTesting(ShutdownSystemFn fn);

// Installs a replacement for the life of the object.
template <typename Fn, Fn (*Setter)(Fn)>
class ScopedSeam {
 public:
  explicit ScopedSeam(Fn fn) : previous_(Setter(std::move(fn))) {}
  ~ScopedSeam() { Setter(std::move(previous_)); }
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;

 private:
  Fn previous_;
};

using ScopedMessageBox = ScopedSeam<MessageBoxFn, &SetMessageBoxForTesting>;
using ScopedShellExecute = ScopedSeam<ShellExecuteFn, &SetShellExecuteForTesting>;
using ScopedExitProcess = ScopedSeam<ExitProcessFn, &SetExitProcessForTesting>;
using ScopedShutdownSystem = ScopedSeam<ShutdownSystemFn, &SetShutdownSystemForTesting>;

}  // namespace seams
