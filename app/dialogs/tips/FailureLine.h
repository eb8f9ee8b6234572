// One line of a failure list: a reason heading or one of its files.
#pragma once

#include <string>

struct FailureLine {
  bool reason = false;  // true: a reason line; false: a file line
  std::u16string text;
};
