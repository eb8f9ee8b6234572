/*
 * Starts a child process and keeps at most one process handle, which waiting, terminating and
 * closing all work on. Both launch methods replace that handle only after the new process has
 * started, so a failed launch leaves the earlier one attached. Input and output handles must be
 * set before LaunchWithStdHandles, which reads them at launch. Close waits for the child to end,
 * while the destructor just drops the handle.
 */
#include "foundation/system/ChildProcess.h"

#include <shellapi.h>

#include "foundation/cmdline/CmdLineParse.h"

namespace {
// The shell says "path not found" where CreateProcessW says "file not found"
// for a program in a missing folder; both mean the program is not there.
int LaunchError(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? CChildProcess::kProgramMissing
                                                                        : CChildProcess::kLaunchFailed;
}
}  // namespace

CChildProcess::~CChildProcess() { ReleaseProcess(); }

std::u16string CChildProcess::JoinArguments(const std::vector<std::u16string>& arguments) {
  std::u16string out;
  for (const std::u16string& argument : arguments) {
    if (!out.empty()) out += u' ';
    out += CCmdLineParse::QuoteArgument(argument);
  }
  return out;
}

void CChildProcess::ReleaseProcess() {
  if (process_ != INVALID_HANDLE_VALUE) CloseHandle(process_);
  // The reset keeps a second release, such as the destructor's after Close, from closing the same
  // handle twice.
  process_ = INVALID_HANDLE_VALUE;
}

int CChildProcess::LaunchByShell(const std::u16string& file, const std::vector<std::u16string>& arguments,
                                 bool hidden) {
  std::u16string parameters = JoinArguments(arguments);
  if (parameters.size() > kMaxCommandLine) return kLaunchFailed;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The first flag makes the shell return a process handle to wait on; the second suppresses its
  // error dialogs, so a failure shows up only in the return code.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = u"open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = hidden ? SW_HIDE : SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return LaunchError(GetLastError());
  ReleaseProcess();
  // A document opened in a running program gives no process to wait for.
  if (info.hProcess) process_ = info.hProcess;
  return 0;
}

int CChildProcess::LaunchWithStdHandles(const std::u16string& program, const std::vector<std::u16string>& arguments,
                                        bool hidden) {
  // CreateProcessW gets no separate program name and takes it from the first token of the command
  // line, so a path with blanks has to be quoted.
  std::u16string commandLine = CCmdLineParse::QuoteArgument(program);
  if (!arguments.empty()) commandLine += u' ' + JoinArguments(arguments);
  if (commandLine.size() > kMaxCommandLine) return kLaunchFailed;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without STARTF_USESTDHANDLES the three handles below would be ignored.
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = hidden ? SW_HIDE : SW_SHOWNORMAL;
  startup.hStdInput = input_;
  startup.hStdOutput = output_;
  startup.hStdError = output_;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable buffer. TRUE lets the child
  // inherit handles, which the redirected ones need.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return LaunchError(GetLastError());
  // Only the process handle is kept; an open thread handle would leak with each launch.
  CloseHandle(process.hThread);
  ReleaseProcess();
  process_ = process.hProcess;
  return 0;
}

bool CChildProcess::Wait(bool infinite, DWORD* exitCode) { return WaitFor(infinite ? INFINITE : 0, exitCode); }

bool CChildProcess::WaitFor(DWORD timeoutMs, DWORD* exitCode) {
  if (process_ == INVALID_HANDLE_VALUE) return true;
  // A timeout and a failed wait both return false and leave exitCode untouched.
  if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  if (exitCode) *exitCode = code;
  return true;
}

bool CChildProcess::Terminate() {
  if (process_ == INVALID_HANDLE_VALUE) return true;
  // Termination is only started here and the handle stays held, so Wait or Close can follow to see
  // the process end.
  return TerminateProcess(process_, 1) != 0;
}

void CChildProcess::Close() {
  if (process_ == INVALID_HANDLE_VALUE) return;
  WaitForSingleObject(process_, INFINITE);
  ReleaseProcess();
}
