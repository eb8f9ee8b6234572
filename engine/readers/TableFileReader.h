// The one place that chooses a file's reader by its kind: every table a page
// loads (.xlsx, .xls, .csv for the Excel-to-vCard page, .vcf for the
// vCard-to-table page) is read through ReadTableFile. The reader of each kind
// lies beside it in this folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/readers/LoadResult.h"
#include "engine/table/ColumnTable.h"

// The file read into the table by the reader of its extension (compared
// exactly); kWrongType for an extension no reader takes. A spreadsheet's
// table loses its trailing all-empty columns and its all-empty rows; an
// empty inner column stays, as the field mapping counts column positions.
// On any result but kOk the table is unchanged. The cancel flag and the
// progress cell (may be null) go to the reader; scratch (may be null) is
// the buffer a batch reuses, file after file, for the bytes of a vCard file.
LoadResult ReadTableFile(const std::u16string& path, const std::atomic<bool>& cancel,
                      std::atomic<uint32_t>* progress, ColumnTable& table, std::string* scratch = nullptr);
