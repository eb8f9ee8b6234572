// The spreadsheet readers of the Excel-to-vCard page: the active sheet of an
// .xlsx workbook and the first sheet of an .xls workbook, read into columns
// of text (dates as "YYYY-MM-DD", numbers as Excel shows them). Every result
// is a reader code; on any code but kReadOk the out parameter is unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/table/ColumnTable.h"
#include "engine/table/TableLimits.h"

enum ReaderCode : int32_t {
  kReadOk = 0,
  kReadCancelled = 1,
  kReadOtherError = 3,
  kReadNoSuchRow = 4,
  kReadEncrypted = 5,
  kReadCannotOpen = 6,
  kReadEmpty = 9,  // a file of no bytes
  kReadMalformed = 12,
  kReadTooLarge = tablelimits::kTooLargeCode,  // past a limit of TableLimits.h
  kReadFault = tablelimits::kReadFaultCode,    // the reader failed (not the file)
};

// "2005-03-07". A month or day out of range becomes 1, a year before 1602
// becomes 1602.
std::string MakeDateText(int year, int month, int day);
std::u16string MakeDateTextW(int year, int month, int day);

class DocReader {
 public:
  virtual ~DocReader() = default;
};

class XlsxDocReader : public DocReader {
 public:
  ~XlsxDocReader() override = default;

  // The used range of the active sheet: rows without values left out, cells
  // aligned by column, one UTF-8 cell per row in every column. A missing or
  // unreadable file is kReadCannotOpen, a password-protected one
  // kReadEncrypted, a damaged one kReadMalformed, one past a limit of
  // TableLimits.h (or needing more memory than there is) kReadTooLarge, a
  // file of no bytes kReadEmpty. The cancel flag is polled before each
  // row and for every chunk inflated; the progress cell (may be null)
  // rises with the rows.
  int32_t ReadTable(const std::u16string& path, ColumnTable::Columns& out,
                    const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress);
  // Row n (from 0) of the used range, empty rows counted, one cell per
  // column of the range; kReadNoSuchRow past its last row.
  int32_t ReadRow(const std::u16string& path, size_t row, std::vector<std::string>& out,
                  const std::atomic<bool>& cancel);
};

using WColumns = std::vector<std::vector<std::u16string>>;

// Sheet 0 from its first row and column (leading empty rows and columns are
// empty cells), wide cells. Trailing rows and columns without a value are
// left out. A missing, unreadable or foreign file is kReadCannotOpen, a
// password-protected one kReadEncrypted.
int32_t ReadXlsTable(const std::u16string& path, WColumns& out, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress);
// Row n (from 0) of sheet 0 with one cell per column up to the sheet's
// column bound; kReadNoSuchRow past its row bound.
int32_t ReadXlsRow(const std::u16string& path, size_t row, std::vector<std::u16string>& out,
                   const std::atomic<bool>& cancel);
