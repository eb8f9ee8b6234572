#include "tests/support/xlsx/XlsxFixture.h"

#include "tests/support/ScratchTree.h"

#include <fstream>
#include <sstream>

namespace testsupport {

UnixTempFolder::UnixTempFolder() : path_(MakeUnixScratchFolder("zavro-xlsx-")) {}

UnixTempFolder::~UnixTempFolder() {
  if (!path_.empty()) RemoveUnixTree(path_);
}

std::u16string UnixTempFolder::WindowsFile(const std::string& name) const {
  std::u16string out = u"Z:";
  for (char c : File(name)) out += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return out;
}

bool WriteWorkbook(const std::string& unix_path, const std::function<void(lxw_workbook*)>& fill,
                   bool constant_memory) {
  lxw_workbook_options options = {};
  options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(unix_path.c_str(), &options);
  if (!wb) return false;
  fill(wb);
  return workbook_close(wb) == LXW_NO_ERROR;
}

std::string ReadUnixFile(const std::string& unix_path) {
  std::ifstream in(unix_path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteUnixFile(const std::string& unix_path, const std::string& bytes) {
  std::ofstream out(unix_path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace testsupport
