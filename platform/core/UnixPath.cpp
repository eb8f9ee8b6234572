#include "platform/core/UnixPath.h"

#include <windows.h>

std::string ToUnixPath(const std::u16string& path) {
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return {};
  char* unix_path = wine_get_unix_file_name(path.c_str());
  if (!unix_path) return {};
  std::string result(unix_path);
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}
