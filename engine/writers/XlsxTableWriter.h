// .xlsx export: the sheet's XML is made and deflated in slices of rows on
// all cores, a batch at a time, so it never exists whole; the slices join
// into one deflate stream that the zip library stores as it is. Every cell
// is a text value (an inline string, or a shared string in columns that
// repeat their texts, see XlsxSharedStrings), the header row comes first,
// and rows whose cells are all empty leave no gap in the sheet.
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
