// .xlsx export: the export's columns handed to the workbook writer of the
// xlsx layer (platform/xlsx/WorkbookWriter.h), which makes and deflates the
// sheet on all cores; here its bytes are given their file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/writers/ExportTable.h"

// Writes a temporary file beside the target, flushed to the disk, and
// renames it into place once complete. kCancelled or kSaveFailed leave no
// file behind (an existing file at the path stays as it was). A cell longer
// than a sheet cell can hold, or more rows or columns than a sheet has, is
// kTooLarge: the export fails rather than losing data, and nothing is
// written.
ConversionResult WriteXlsxTable(const ExportTable& table, const std::u16string& path, ProgressCell progress,
                                const std::atomic<bool>& cancel);

// The workbook's bytes, in order, to the sink (the file is the caller's
// part); codes as WriteXlsxTable's.
ConversionResult WriteXlsxBytes(const ExportTable& table, const std::function<bool(std::string_view)>& sink,
                                ProgressCell progress, const std::atomic<bool>& cancel);
