// Starting the program after an update and seeing it come up: a program
// that came up shows a window of its own; one that ends first, or shows none
// within the bound, did not.
#pragma once

#include <windows.h>

#include <string>

enum class ProgramStart { kCameUp, kNotStarted, kEnded, kNoWindow };

// A started program; its handles are closed when the object goes.
class CStartedProgram {
 public:
  CStartedProgram() = default;
  ~CStartedProgram();
  CStartedProgram(const CStartedProgram&) = delete;
  CStartedProgram& operator=(const CStartedProgram&) = delete;

  // Starts app_file in its folder, as the shell would; false (and error) when
  // it could not be started.
  bool Start(const std::u16string& app_file, DWORD& error);
  // Waits until the program shows a visible top-level window (kCameUp), ends
  // (kEnded) or bound_ms pass (kNoWindow).
  ProgramStart WatchStart(DWORD bound_ms) const;
  // Ends a program that did not come up, and waits for it to be gone.
  void End() const;
  // The exit code of a program that has ended.
  DWORD ExitCode() const;

 private:
  PROCESS_INFORMATION process_{};
};
