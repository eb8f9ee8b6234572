// ZAVRO_CHECK(condition): stops the process, naming the condition and where
// it stands, when something that cannot fail in a sound program (a system
// random source, a digest context) fails anyway: going on with a wrong value
// would be worse than stopping.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace check_detail {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "check failed: %s at %s:%d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace check_detail

#define ZAVRO_CHECK(condition)                                              \
  do {                                                                      \
    if (!(condition)) ::check_detail::Fail(#condition, __FILE__, __LINE__); \
  } while (0)
