/*
 * Launches a process, keeps its handles and judges from them whether it came up. The process id
 * picks out its windows, and the process handle tells when it has ended. Start has to succeed
 * first: until then the handles are null, WatchStart gives kNotStarted and End does nothing.
 */
#include "platform/updater/ProgramStart.h"

#include <algorithm>

#include "foundation/cmdline/CmdLineParse.h"

namespace {

constexpr DWORD kPollMs = 100;
constexpr DWORD kEndWaitMs = 10000;

struct WindowSearch {
  DWORD pid;
  bool found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
  search->found = true;
  // FALSE stops EnumWindows at the first match.
  return FALSE;
}

}  // namespace

CStartedProgram::~CStartedProgram() {
  if (process_.hThread) CloseHandle(process_.hThread);
  if (process_.hProcess) CloseHandle(process_.hProcess);
}

bool CStartedProgram::Start(const std::u16string& app_file, DWORD& error) {
  // CreateProcessW may write into its command line, so it gets a string of its own, not app_file's
  // buffer.
  std::u16string command = CCmdLineParse::QuoteArgument(app_file);
  std::u16string folder = app_file.substr(0, app_file.find_last_of(u"\\/") + 1);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(app_file.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process_)) {
    error = GetLastError();
    // Null handles again, which the destructor and the other methods test for.
    process_ = PROCESS_INFORMATION{};
    return false;
  }
  return true;
}

ProgramStart CStartedProgram::WatchStart(DWORD bound_ms) const {
  if (!process_.hProcess) return ProgramStart::kNotStarted;
  const ULONGLONG until = GetTickCount64() + bound_ms;
  while (true) {
    WindowSearch search{process_.dwProcessId, false};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return ProgramStart::kCameUp;
    const ULONGLONG now = GetTickCount64();
    // Never sleeps past the bound: with 30 ms left it waits 30, not 100. At the bound the wait is
    // 0, so windows and process are checked once more before kNoWindow.
    const DWORD wait = now >= until ? 0 : DWORD(std::min<ULONGLONG>(kPollMs, until - now));
    if (WaitForSingleObject(process_.hProcess, wait) == WAIT_OBJECT_0) return ProgramStart::kEnded;
    if (now >= until) return ProgramStart::kNoWindow;
  }
}

void CStartedProgram::End() const {
  if (!process_.hProcess || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return;
  TerminateProcess(process_.hProcess, 1);
  WaitForSingleObject(process_.hProcess, kEndWaitMs);
}

DWORD CStartedProgram::ExitCode() const {
  DWORD code = 0;
  if (process_.hProcess) GetExitCodeProcess(process_.hProcess, &code);
  return code;
}
