// Installing an update package (PackageEntries.h): replacing the program's
// files keeps every old file until all new ones are in place; any failure
// puts the old ones back.
#pragma once

#include <string>
#include <vector>

#include "platform/updater/PackageEntries.h"

class CUpdaterLog;

// The package's files, as ReadPackageEntries reads them.
bool ReadPackage(const std::string& zip_bytes, std::vector<PackageFile>& files, std::u16string& reason);

// Puts the files into folder (ending in "\"). False when any of them could
// not be put in place; every file is then as it was before.
bool ReplaceFiles(const std::u16string& folder, const std::vector<PackageFile>& files, CUpdaterLog& log);
