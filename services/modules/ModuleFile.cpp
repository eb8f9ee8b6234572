#include "services/modules/ModuleFile.h"

#include <vector>

std::u16string ProgramFolderPath(std::u16string_view file_name) {
  std::vector<char16_t> buffer(MAX_PATH);
  DWORD n = 0;
  // Grow until the whole path fits: a deep install folder must not be cut.
  while (true) {
    n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::u16string(file_name);
    if (n < buffer.size()) break;
    buffer.resize(buffer.size() * 2);
  }
  std::u16string path(buffer.data(), n);
  size_t slash = path.find_last_of(u"\\/");
  path.resize(slash == std::u16string::npos ? 0 : slash + 1);
  return path + std::u16string(file_name);
}
