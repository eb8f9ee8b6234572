#include "engine/writers/XlsxTableWriter.h"
#include "foundation/files/FileHelpers.h"

int32_t WriteXlsxTable(const ExportTable& table, const std::u16string& path, ProgressCell progress,
                       const std::atomic<bool>& cancel) {
  CReplacingFile file(path);
  if (!file.IsOpen()) {
    if (progress) progress->store(100);
    return savecode::CodeOf(file.Failure());
  }
  const int32_t code = WriteXlsxBytes(
      table, [&file](std::string_view bytes) { return file.Write(bytes.data(), bytes.size()); }, progress, cancel);
  // The workbook layer says only that its sink refused: the file knows why.
  if (code == writecode::kSaveFailed && file.Failure() != WriteFailure::kNone) return savecode::CodeOf(file.Failure());
  if (code != writecode::kWritten) return code;  // the file goes with it
  return file.Commit() ? writecode::kWritten : savecode::CodeOf(file.Failure());
}
