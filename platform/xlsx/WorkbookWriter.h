// Writing a workbook of one sheet from a table (see SheetTable and
// SheetPart): the package's fixed parts, the shared strings when a column
// repeats its texts, and the sheet, deflated on all cores. No Win32 here:
// the package goes to a byte sink; the caller gives it its file.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/xlsx/SheetTable.h"
#include "platform/xlsx/ZipWriter.h"

namespace xlsx {

enum class WriteStatus {
  kWritten,
  kCancelled,
  kSaveFailed,
  kTooLarge,  // past what a sheet holds (rows, columns, a cell's text): nothing written
};

// The package's bytes, in order, to the sink; kTooLarge before any reaches
// it. After kCancelled or kSaveFailed, what the sink took is no workbook.
// progress (may be null) goes from 0 to 100; it is 100 when this returns.
WriteStatus WriteWorkbook(const SheetTable& table, const ByteSink& sink, std::atomic<uint32_t>* progress,
                          const std::atomic<bool>& cancel);

}  // namespace xlsx
