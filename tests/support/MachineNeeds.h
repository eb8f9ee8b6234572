// What a test needs from the machine that runs it (LibreOffice installed, a
// second processor, Wine's own tray window). scripts/setup.sh provides all
// of it, so in CI (the variable CI set, as CI services set it, to anything
// but "false" or "0") a missing need fails the test. Elsewhere the test is
// skipped, and its program then ends with kSkippedExitCode, which CTest
// reports as skipped rather than passed.
#pragma once

#include <cstdlib>
#include <string_view>

#include "tests/support/GTest.h"

namespace testsupport {

constexpr int kSkippedExitCode = 77;

inline bool RunsInCi() {
  const char* ci = std::getenv("CI");
  if (!ci || !*ci) return false;
  const std::string_view value(ci);
  return value != "false" && value != "0";
}

}  // namespace testsupport

// Ends the test: a failure in CI, a skip elsewhere; why says what is missing.
#define ZAVRO_MISSING_NEED(why)                                               \
  do {                                                                        \
    if (::testsupport::RunsInCi()) FAIL() << (why) << " (CI has what every test needs)"; \
    GTEST_SKIP() << (why);                                                    \
  } while (0)
