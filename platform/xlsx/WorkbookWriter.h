// Writing a workbook of one sheet from a table (see SheetTable and
// SheetPart): the package's fixed parts, the shared strings when a column
// repeats its texts, and the sheet, deflated on all cores. No Win32 here:
// the file is a Unix path; the caller gives it its final place.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/xlsx/SheetTable.h"

namespace xlsx {

enum class WriteStatus {
  kWritten,
  kCancelled,
  kSaveFailed,
  kTooLarge,  // past what a sheet holds (rows, columns, a cell's text): nothing written
};

// kCancelled or kSaveFailed leave no file at the path. progress (may be
// null) goes from 0 to 100; it is 100 when this returns.
WriteStatus WriteWorkbook(const SheetTable& table, const std::string& unix_path, std::atomic<uint32_t>* progress,
                          const std::atomic<bool>& cancel);

}  // namespace xlsx
