// An update package: a zip archive whose entries are the program's files,
// named relative to the program's folder. Replacing them keeps every old
// file until all new ones are in place; any failure puts the old ones back.
#pragma once

#include <string>
#include <vector>

class CUpdaterLog;

struct PackageFile {
  std::u16string relative;  // backslash separated, never leaving the folder
  std::string bytes;
};

// The package's files. False (and a reason) when it is not a zip, an entry
// name could leave the program's folder, or it inflates past its budget.
bool ReadPackage(const std::string& zip_bytes, std::vector<PackageFile>& files, std::u16string& reason);

// Puts the files into folder (ending in "\"). False when any of them could
// not be put in place; every file is then as it was before.
bool ReplaceFiles(const std::u16string& folder, const std::vector<PackageFile>& files, CUpdaterLog& log);
