/*
 * Maps Windows paths to Unix paths through Wine and sets owner-only file modes with them.
 */
#include "platform/core/UnixPath.h"

#include <windows.h>

#include "platform/core/LinuxHeadersBegin.h"
#include <sys/stat.h>
#include "platform/core/LinuxHeadersEnd.h"

std::string ToUnixPath(const std::u16string& path) {
  // An embedded null would cut the path short at c_str() and name another file.
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return {};
  char* unix_path = wine_get_unix_file_name(path.c_str());
  if (!unix_path) return {};
  std::string result(unix_path);
  // Wine allocates the name on the process heap, so free() would be wrong here.
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}

bool KeepForOwnerOnly(const std::u16string& path) {
  const std::string unix_path = ToUnixPath(path);
  return !unix_path.empty() && chmod(unix_path.c_str(), S_IRUSR | S_IWUSR) == 0;
}
