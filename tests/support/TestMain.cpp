#include "tests/support/GTest.h"

#include <windows.h>

#include "tests/support/MachineNeeds.h"

int main(int argc, char** argv) {
  // Tests must never block on a crash dialog of Wine's debugger.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  ::testing::InitGoogleMock(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  // A program that passed only because a test was skipped did not pass.
  if (failed == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
    return testsupport::kSkippedExitCode;
  return failed;
}
