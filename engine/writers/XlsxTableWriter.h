// .xlsx export: the export's columns handed to the workbook writer of the
// xlsx layer (platform/xlsx/WorkbookWriter.h), which makes and deflates the
// sheet on all cores; here the target file is given its place.
#pragma once

#include <string>

#include "engine/writers/ExportTable.h"

// Writes a temporary file beside the target and renames it into place once
// complete. kCancelled or kSaveFailed leave no file behind (an existing file
// at the path stays as it was). A cell longer than a sheet cell can hold, or
// more rows or columns than a sheet has, is kTooLarge: the export fails
// rather than losing data, and nothing is written.
int32_t WriteXlsxTable(const ExportTable& table, const std::u16string& path, ProgressCell progress,
                       const std::atomic<bool>& cancel);

// The same onto a Unix path, without the temporary file (the caller's part).
int32_t WriteXlsxToUnixPath(const ExportTable& table, const std::string& unix_path, ProgressCell progress,
                            const std::atomic<bool>& cancel);
