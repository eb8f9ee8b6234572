#include "engine/writers/XlsxTableWriter.h"
#include "foundation/files/FileHelpers.h"

ConversionResult WriteXlsxTable(const ExportTable& table, const std::u16string& path, ProgressCell progress,
                                const std::atomic<bool>& cancel) {
  CReplacingFile file(path);
  if (!file.IsOpen()) {
    if (progress) progress->store(100);
    return SaveFailureResult(file.Failure());
  }
  const ConversionResult code = WriteXlsxBytes(
      table, [&file](std::string_view bytes) { return file.Write(bytes.data(), bytes.size()); }, progress, cancel);
  // The workbook layer says only that its sink refused: the file knows why.
  if (code == ConversionResult::kSaveFailed && file.Failure() != WriteFailure::kNone)
    return SaveFailureResult(file.Failure());
  if (code != ConversionResult::kSuccess) return code;  // the file goes with it
  return file.Commit() ? ConversionResult::kSuccess : SaveFailureResult(file.Failure());
}
