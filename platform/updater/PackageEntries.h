// The files an update package holds: a zip archive whose entries are the
// program's files, named relative to the program's folder. Read without
// Win32 (the native fuzz build reads packages as the updater does).
#pragma once

#include <string>
#include <vector>

struct PackageFile {
  std::u16string relative;  // backslash separated, never leaving the folder
  std::string bytes;
};

// The package's files. False (and a reason) when it is not a zip, an entry
// name could leave the program's folder, or it inflates past its budget.
bool ReadPackageEntries(const std::string& zip_bytes, std::vector<PackageFile>& files, std::u16string& reason);
