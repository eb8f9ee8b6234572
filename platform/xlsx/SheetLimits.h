// What an Excel sheet holds, for the reader and the writer alike.
#pragma once

#include <cstddef>

namespace xlsx {

constexpr size_t kSheetMaxRows = 1048576;
constexpr size_t kSheetMaxColumns = 16384;
constexpr size_t kSheetMaxCellUnits = 32767;  // UTF-16 units

}  // namespace xlsx
