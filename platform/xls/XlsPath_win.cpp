/*
 * Asks Wine for the Unix form of a Windows path and copies it before freeing the buffer Wine
 * allocated.
 */
#include "platform/xls/XlsPath.h"

#include <windows.h>

namespace xls {

std::string UnixPathForXls(const std::u16string& path) {
  if (path.empty()) return {};
  char* unix_path = wine_get_unix_file_name(reinterpret_cast<const WCHAR*>(path.c_str()));
  if (!unix_path) return {};
  std::string out = unix_path;
  HeapFree(GetProcessHeap(), 0, unix_path);
  return out;
}

}  // namespace xls
