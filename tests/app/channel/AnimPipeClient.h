// The start-up animation's end of the channel in tests: connects to the
// real pipe name and reads what has arrived.
#pragma once

#include <windows.h>

#include <string>

#include "app/channel/StartupAnimPipe.h"

class AnimPipeClient {
 public:
  AnimPipeClient() {
    handle_ =
        CreateFileW(CStartupAnimPipe::kPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~AnimPipeClient() {
    if (connected()) CloseHandle(handle_);
  }
  AnimPipeClient(const AnimPipeClient&) = delete;
  AnimPipeClient& operator=(const AnimPipeClient&) = delete;
  bool connected() const { return handle_ != INVALID_HANDLE_VALUE; }
  // What has arrived so far. The buffer is on the stack: Wine refuses to
  // read a pipe into memory it did not allocate (the C library's heap).
  std::string ReadAvailable() {
    std::string out;
    char buffer[256];
    DWORD avail = 0, got = 0;
    while (PeekNamedPipe(handle_, nullptr, 0, nullptr, &avail, nullptr) && avail > 0 &&
           ReadFile(handle_, buffer, sizeof buffer, &got, nullptr) && got > 0)
      out.append(buffer, got);
    return out;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};
