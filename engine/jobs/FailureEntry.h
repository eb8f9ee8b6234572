// A failed input of a conversion run: its result and input path, and the
// folder its output was to go into (empty when not known).
#pragma once

#include <string>

#include "engine/convert/ConversionResult.h"

struct FailureEntry {
  ConversionResult code = ConversionResult::kSuccess;
  std::u16string input_path;
  std::u16string output_folder;
};
