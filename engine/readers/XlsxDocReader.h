// The .xlsx reader of the Excel-to-vCard page: the active sheet of a
// workbook read into columns of text (dates as "YYYY-MM-DD", times of day as
// their format shows them, after the date in a cell with both; numbers as
// Excel shows them). Every result is a load result; on any but kOk the out
// parameter is unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/readers/LoadResult.h"
#include "engine/table/ColumnTable.h"

class XlsxDocReader {
 public:
  // The used range of the active sheet: rows without values left out, cells
  // aligned by column, one UTF-8 cell per row in every column. A missing or
  // unreadable file is kCannotOpen, a password-protected one kEncrypted, a
  // damaged one kParseFailed, one past a limit of TableLimits.h (or needing
  // more memory than there is) kTooLarge, a file of no bytes kEmpty. The
  // cancel flag is polled before each row and for every chunk inflated; the
  // progress cell (may be null) rises with the rows.
  LoadResult ReadTable(const std::u16string& path, ColumnTable::Columns& out,
                    const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress);
  // Row n (from 0) of the used range, empty rows counted, one cell per
  // column of the range; kNoSuchRow past its last row.
  LoadResult ReadRow(const std::u16string& path, size_t row, std::vector<std::string>& out,
                  const std::atomic<bool>& cancel);
};
