// The .csv reader of the Excel-to-vCard page: the file read whole, its
// charset found and converted to UTF-8, and the text split at "," into
// columns (CsvReader.h), in parts on all cores.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/readers/LoadResult.h"
#include "engine/table/ColumnTable.h"

// kCannotOpen for a file that cannot be read, kEmpty for one of no bytes,
// kCharsetFailed when its bytes convert to no text, kTooLarge past the cell
// limit, kCancelled on the cancel flag; table unchanged but on kOk. The
// progress cell (may be null) follows the split.
LoadResult ReadCsvFile(const std::u16string& path, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                    ColumnTable& table);
