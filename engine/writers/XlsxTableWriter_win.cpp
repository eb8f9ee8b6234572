#include <windows.h>

#include "engine/writers/XlsxTableWriter.h"
#include "foundation/files/FileHelpers.h"
#include "platform/core/UnixPath.h"

int32_t WriteXlsxTable(const ExportTable& table, const std::u16string& path, ProgressCell progress,
                       const std::atomic<bool>& cancel) {
  // Beside the target, so the rename stays on one volume.
  std::u16string temp = MakeReplacingTempFile(path);
  std::string unix_temp = temp.empty() ? std::string() : ToUnixPath(temp);
  if (unix_temp.empty()) {
    if (!temp.empty()) DeleteFileW(temp.c_str());
    if (progress) progress->store(100);
    return writecode::kSaveFailed;
  }
  int32_t code = WriteXlsxToUnixPath(table, unix_temp, progress, cancel);
  if (code == writecode::kWritten &&
      !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
    code = writecode::kSaveFailed;
  if (code != writecode::kWritten) DeleteFileW(temp.c_str());
  return code;
}
