// A Unix program run to its end from a test, as another program on the
// machine would touch a file the test's code holds (Windows' sharing rules
// do not bind it).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

enum class UnixRun { kNotStarted, kFailed, kDone };

// Runs argv (argv[0] a full path) to its end, its output into log_path (a
// Unix path; dropped when empty); killed, and failed, after timeout_s.
UnixRun RunUnixProgram(std::vector<std::string> argv, const std::string& log_path, int timeout_s);

// RunUnixProgram with the output dropped: true when it ended with 0 within 30 s.
bool RunUnixCommand(std::vector<std::string> argv);

// Shortens (or lengthens) the file to size bytes with truncate(1).
bool ResizeFromUnix(const std::u16string& path, unsigned long long size);

}  // namespace testsupport
