// The spreadsheet readers of the Excel-to-vCard page: the active sheet of an
// .xlsx workbook and the first sheet of an .xls workbook, read into columns
// of text (dates as "YYYY-MM-DD", times of day as their format shows them,
// after the date in a cell with both; numbers as Excel shows them). Every result
// is a load result; on any but kOk the out parameter is unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readers/LoadResult.h"
#include "engine/table/ColumnTable.h"
#include "engine/table/TableLimits.h"

// "2005-03-07". A month or day out of range becomes 1, a year before 1602
// becomes 1602.
std::string MakeDateText(int year, int month, int day);
std::u16string MakeDateTextW(int year, int month, int day);
// The same with a time of day after it ("2005-03-07 3:16"); the date alone
// for an empty time.
std::u16string MakeDateTimeTextW(int year, int month, int day, std::string_view time);

class DocReader {
 public:
  virtual ~DocReader() = default;
};

class XlsxDocReader : public DocReader {
 public:
  ~XlsxDocReader() override = default;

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

using WColumns = std::vector<std::vector<std::u16string>>;

// Sheet 0 from its first row and column (leading empty rows and columns are
// empty cells), wide cells. Trailing rows and columns without a value are
// left out. A missing or unreadable file is kCannotOpen, a password-protected
// one kEncrypted, a damaged or foreign one kParseFailed (as for .xlsx), a
// file of no bytes kEmpty, a workbook older than BIFF5 kWrongType (a format
// not read), kReadFault when the compound-file library cannot be loaded.
LoadResult ReadXlsTable(const std::u16string& path, WColumns& out, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress);
// Row n (from 0) of sheet 0 with one cell per column up to the sheet's
// column bound; kNoSuchRow past its row bound.
LoadResult ReadXlsRow(const std::u16string& path, size_t row, std::vector<std::u16string>& out,
                   const std::atomic<bool>& cancel);
