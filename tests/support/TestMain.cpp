#include "tests/support/GTest.h"

#include <windows.h>

int main(int argc, char** argv) {
  // Tests must never block on a crash dialog of Wine's debugger.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
