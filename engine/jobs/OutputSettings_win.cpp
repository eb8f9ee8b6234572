/*
 * Asks the shell for the all-users data folder and appends a fixed tail; failure gives an empty
 * path.
 */
#include <windows.h>
#include <shlobj.h>

#include "engine/jobs/OutputSettings.h"

std::u16string OutputSettings::GetConfigFilePath() const {
  WCHAR folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return std::u16string(folder) + u"\\ZAVRO\\config.ini";
}
