// A failed input of a conversion run: its result code and input path.
#pragma once

#include <cstdint>
#include <string>

struct FailureEntry {
  int32_t code = 0;
  std::u16string input_path;
};
