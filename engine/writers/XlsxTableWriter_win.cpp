#include <windows.h>

#include "engine/writers/XlsxTableWriter.h"
#include "platform/core/UnixPath.h"

namespace {

// A fresh empty file in the target's folder, so the rename stays on one
// volume; empty when none can be made.
std::u16string MakeTempBeside(const std::u16string& path) {
  WCHAR full[MAX_PATH * 2];
  WCHAR* name = nullptr;
  DWORD n = GetFullPathNameW(reinterpret_cast<LPCWSTR>(path.c_str()), MAX_PATH * 2, full, &name);
  if (n == 0 || n >= MAX_PATH * 2 || !name || name == full) return {};
  std::u16string folder(full, name - full);
  WCHAR temp[MAX_PATH * 2];
  if (!GetTempFileNameW(folder.c_str(), u"zxl", 0, temp)) return {};
  return temp;
}

}  // namespace

int32_t WriteXlsxTable(const ExportTable& table, const std::u16string& path, ProgressCell progress,
                       const std::atomic<bool>& cancel) {
  std::u16string temp = MakeTempBeside(path);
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
