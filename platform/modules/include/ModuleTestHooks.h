// What every stand-in module offers tests through its export "GetTestHooks":
// the calls the program made on it, in order, and the module's own copy of
// the shell seam (a module links its own copy of platform_core, so the
// program's replacement does not reach it).
//
// Both sides are built by this project with the same compiler and C++
// runtime, so standard texts and containers may cross the module boundary.
#pragma once

#include "platform/core/Seams.h"

#include <string>
#include <vector>

class IModuleTestHooks {
 public:
  // One entry per call: "Name(arg1|arg2|...)".
  virtual std::vector<std::u16string> Calls() = 0;
  virtual void ClearCalls() = 0;
  // Replaces the module's shell-open seam; returns the one replaced.
  virtual seams::ShellExecuteFn SetShellExecute(seams::ShellExecuteFn fn) = 0;

 protected:
  ~IModuleTestHooks() = default;
};

using GetTestHooksFn = IModuleTestHooks* (WINAPI*)();
