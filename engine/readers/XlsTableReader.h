// The .xls reader of the Excel-to-vCard page: sheet 0 of a BIFF5 or BIFF8
// workbook read into columns of text, dates and numbers as on the .xlsx
// road (XlsxDocReader.h). Every result is a load result; on any but kOk the
// out parameter is unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/readers/LoadResult.h"
#include "engine/table/ColumnTable.h"

using WColumns = std::vector<std::vector<std::u16string>>;

// Sheet 0 from its first row and column (leading empty rows and columns are
// empty cells), wide cells. Trailing rows and columns without a value are
// left out. A missing or unreadable file is kCannotOpen, a password-protected
// one kEncrypted, a damaged or foreign one kParseFailed (as for .xlsx), a
// file of no bytes kEmpty, a workbook older than BIFF5 kWrongType (a format
// not read), kReadFault when the compound-file library cannot be loaded.
LoadResult ReadXlsTable(const std::u16string& path, WColumns& out, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress);
// ReadXlsTable's cells as a table of UTF-8 columns; kCancelled when the
// cancel flag is seen while they are converted.
LoadResult ReadXlsFile(const std::u16string& path, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                    ColumnTable& table);
// Row n (from 0) of sheet 0 with one cell per column up to the sheet's
// column bound; kNoSuchRow past its row bound.
LoadResult ReadXlsRow(const std::u16string& path, size_t row, std::vector<std::u16string>& out,
                   const std::atomic<bool>& cancel);
