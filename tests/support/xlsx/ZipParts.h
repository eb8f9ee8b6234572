// Packages for tests made part by part with libzip in memory, for what
// libxlsxwriter cannot write (a string of megabytes, a sheet of blanks).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A zip of the parts (name, text), deflated, as bytes; empty on failure.
std::string ZipParts(const std::vector<std::pair<std::string, std::string>>& parts);

// A workbook of one sheet around the sheet's XML, with a shared-string part
// when sst_xml is not empty.
std::string MinimalWorkbook(const std::string& sheet_xml, const std::string& sst_xml = std::string());

}  // namespace testsupport
