// The Unix path of a Windows path, for FreeXL, which opens files itself.
#pragma once

#include <string>

namespace xls {

// Empty when Wine cannot map the path.
std::string UnixPathForXls(const std::u16string& path);

}  // namespace xls
