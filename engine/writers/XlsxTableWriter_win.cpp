#include "engine/writers/XlsxTableWriter.h"
#include "foundation/files/FileHelpers.h"

int32_t WriteXlsxTable(const ExportTable& table, const std::u16string& path, ProgressCell progress,
                       const std::atomic<bool>& cancel) {
  CReplacingFile file(path);
  if (!file.IsOpen()) {
    if (progress) progress->store(100);
    return writecode::kSaveFailed;
  }
  const int32_t code = WriteXlsxBytes(
      table, [&file](std::string_view bytes) { return file.Write(bytes.data(), bytes.size()); }, progress, cancel);
  if (code != writecode::kWritten) return code;  // the file goes with it
  return file.Commit() ? writecode::kWritten : writecode::kSaveFailed;
}
