/*
 * Reads one INI value through a full path built from the running executable's own, because
 * GetPrivateProfileStringW looks for a bare name in the Windows folder.
 */
#include "platform/updater/UpdaterSettings.h"

#include <windows.h>

#include "foundation/text/StringConvert.h"

std::string UpdaterCaFile() {
  char16_t self[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string path(self, n);
  path = path.substr(0, path.find_last_of(u"\\/") + 1) + u"VaRe.ini";
  char16_t value[MAX_PATH] = {};
  GetPrivateProfileStringW(u"tls", u"CaFile", u"", value, MAX_PATH, path.c_str());
  return Unicode2Utf8Str(value);
}
