// CStartupAnimPipe is the server end of the named pipe over which start-up
// tells a start-up animation process how far it has come: "progress:n\n",
// "state:text\n" (UTF-8) and finally "exit:\n", after which the animation
// is to close. The pipe is made without waiting for a client; with no client
// (the usual case: this program launches no animation) every write fails
// silently and start-up goes on. A client must connect to the pipe name,
// read lines and end after "exit:\n".
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "foundation/system/ChildProcess.h"

class CStartupAnimPipe {
 public:
  static constexpr const char16_t* kPipeName = u"\\\\.\\pipe\\ZAVRO";
  static constexpr DWORD kBufferSize = 10240;
  // SendExit waits this long for the animation process, then goes on.
  static constexpr DWORD kExitWaitMs = 5000;

  // The process's channel, made on first use. Shut-down calls
  // DestroyInstance (never static destruction: it calls Win32).
  static CStartupAnimPipe& GetInstance();
  static void DestroyInstance();

  // Creates the pipe; when another owner holds the name the channel stays
  // closed and its writes do nothing.
  explicit CStartupAnimPipe(const char16_t* pipeName = kPipeName);
  // Ends an animation process still running (exit code 1), closes the pipe
  // and lets the launcher wait for the process.
  ~CStartupAnimPipe();
  CStartupAnimPipe(const CStartupAnimPipe&) = delete;
  CStartupAnimPipe& operator=(const CStartupAnimPipe&) = delete;

  // n clamped to 0..100.
  void SendProgress(int n);
  // text is UTF-8.
  void SendState(std::string_view text);
  // "exit:\n", then waits for the animation process (at most kExitWaitMs).
  void SendExit();

  bool IsOpen() const { return pipe_ != INVALID_HANDLE_VALUE; }
  // The animation process's launcher (whoever starts an animation uses it).
  CChildProcess& Launcher() { return launcher_; }

  // The message texts, as written.
  static std::string ProgressMessage(int n);
  static std::string StateMessage(std::string_view text);

 private:
  void Write(const std::string& message);

  CChildProcess launcher_;
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
};
