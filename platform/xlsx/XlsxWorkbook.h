// Reading the active sheet of an xlsx workbook held in memory: bytes in,
// rows of UTF-8 cell texts out (through an XlsxSheetVisitor); or the same
// from a file read part by part. No Win32 here; the caller opens the file.
#pragma once

#include <string_view>

#include "platform/xlsx/PackageFile.h"
#include "platform/xlsx/XlsxParts.h"

namespace xlsx {

// An OLE compound file with an "EncryptionInfo" stream: how Office stores a
// password-protected workbook in place of the zip package.
bool IsEncryptedPackage(std::string_view bytes);

// Parses the workbook and walks its active sheet. A workbook without a
// shared-string or style part is fine; a missing sheet, a bad zip, a bad
// part or a bad cell reference is kDamaged. With run_parallel and workers
// > 1 the sheet's rows are read on that many threads (see SheetContext).
// Past a limit is kTooLarge; a set cancel flag (may be null) stops the
// reading within a chunk of the part.
XlsxStatus ReadActiveSheet(std::string_view bytes, XlsxSheetVisitor& visitor,
                           const XlsxLimits& limits = XlsxLimits(), const ParallelRunner& run_parallel = {},
                           size_t workers = 1, const std::atomic<bool>* cancel = nullptr);
// The same from a file, read as the parts are inflated, so the package is
// never held in memory whole.
XlsxStatus ReadActiveSheet(const PackageFile& file, XlsxSheetVisitor& visitor,
                           const XlsxLimits& limits = XlsxLimits(), const ParallelRunner& run_parallel = {},
                           size_t workers = 1, const std::atomic<bool>* cancel = nullptr);

}  // namespace xlsx
