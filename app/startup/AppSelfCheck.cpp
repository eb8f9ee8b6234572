/*
 * Answers true only when the data folder is a directory and the settings path exists; an empty
 * path fails without a disk test.
 */
#include "app/startup/AppSelfCheck.h"

#include <windows.h>
#include <shlwapi.h>

#include "app/startup/SrvProduct.h"
#include "engine/jobs/OutputSettings.h"

bool CBLLAppSelfCheck::Check() {
  const std::u16string folder = GetOutputSettings().GetDataFolderPath();
  if (folder.empty() || !PathIsDirectoryW(folder.c_str())) return false;
  const std::u16string config = GetSrvProduct()->GetConfigPath();
  return !config.empty() && PathFileExistsW(config.c_str());
}
