// Workbooks for tests, written with libxlsxwriter into a throwaway Unix
// folder (the library takes Unix paths), and read back as bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/LinuxHeadersBegin.h"
#include <xlsxwriter.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace testsupport {

class UnixTempFolder {
 public:
  UnixTempFolder();
  ~UnixTempFolder();
  UnixTempFolder(const UnixTempFolder&) = delete;
  UnixTempFolder& operator=(const UnixTempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The same file as Wine's Z: drive shows it.
  std::u16string WindowsFile(const std::string& name) const;

 private:
  std::string path_;
};

// Writes a workbook through the callback; false when libxlsxwriter fails.
bool WriteWorkbook(const std::string& unix_path, const std::function<void(lxw_workbook*)>& fill,
                   bool constant_memory = false);
std::string ReadUnixFile(const std::string& unix_path);
// The first sheet of a workbook as the rows of its cell texts (shared and
// inline strings, numbers as written), each row as long as its last cell;
// empty when it cannot be read.
std::vector<std::vector<std::string>> ReadFirstSheet(const std::string& unix_path);
bool WriteUnixFile(const std::string& unix_path, const std::string& bytes);

}  // namespace testsupport
