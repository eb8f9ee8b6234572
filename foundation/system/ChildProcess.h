// CChildProcess starts one child process, either through the shell or with
// redirected standard handles, and can wait for it, end it and let it go.
// Arguments are quoted by the Windows argv rules when they are joined, so an
// argument with blanks or quotes arrives in the child as one argument.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CChildProcess {
 public:
  // Launch results besides 0 (started).
  static constexpr int kLaunchFailed = -22;    // also: command line too long
  static constexpr int kProgramMissing = -23;  // no such file or folder
  static constexpr size_t kMaxCommandLine = 8192;

  CChildProcess() = default;
  // Lets the process go on; only the handle is closed.
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  // ShellExecuteExW "open" of file with the joined arguments, hidden or
  // normal. A process launched before is let go (its handle closed).
  int LaunchByShell(const std::u16string& file, const std::vector<std::u16string>& arguments, bool hidden);
  // CreateProcessW of "program arguments" with inherited handles: standard
  // input is the input handle, output and error the output handle.
  int LaunchWithStdHandles(const std::u16string& program, const std::vector<std::u16string>& arguments, bool hidden);
  // The handles given to the next LaunchWithStdHandles (not owned).
  void SetInputHandle(HANDLE input) { input_ = input; }
  void SetOutputHandle(HANDLE output) { output_ = output; }

  // True without a process, or when it has ended (its exit code in
  // exitCode); false while it runs. infinite waits for the end, else it
  // only looks.
  bool Wait(bool infinite, DWORD* exitCode = nullptr);
  // Waits at most timeoutMs.
  bool WaitFor(DWORD timeoutMs, DWORD* exitCode = nullptr);
  // Ends the process with exit code 1; true without a process.
  bool Terminate();
  // Waits for the process to end and closes its handle.
  void Close();
  bool HasProcess() const { return process_ != INVALID_HANDLE_VALUE; }

  // Each argument quoted as needed, one space between them.
  static std::u16string JoinArguments(const std::vector<std::u16string>& arguments);

 private:
  void ReleaseProcess();

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  HANDLE process_ = INVALID_HANDLE_VALUE;
};
