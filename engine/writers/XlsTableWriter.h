// .xls export. No library of this system writes the binary xls format, so
// the writer always reports that it made no workbook; the vCard page offers
// .csv, .xlsx and .txt only.
#pragma once

#include <string>

#include "engine/writers/ExportTable.h"

// kOtherError: no workbook, nothing written.
ConversionResult WriteXlsTable(const ExportTable& table, const std::u16string& path, ProgressCell progress,
                               const std::atomic<bool>& cancel);
