// A failed input of a conversion run: its result code and input path, and
// the folder its output was to go into (empty when not known).
#pragma once

#include <cstdint>
#include <string>

struct FailureEntry {
  int32_t code = 0;
  std::u16string input_path;
  std::u16string output_folder;
};
