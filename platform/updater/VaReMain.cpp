// VaRe.exe, the program's updater: started by the update check with the
// installation's command line after the user agreed (or the update is forced).
#include <windows.h>

#include "platform/updater/UpdateRun.h"
#include "platform/updater/UpdaterLog.h"
#include "platform/updater/UpdaterSettings.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  std::u16string command_line = GetCommandLineW();
  UpdateRequest request;
  std::u16string reason;
  if (!ParseUpdateRequest(command_line, request, reason)) {
    // No program folder to log in: the log goes beside the updater.
    char16_t self[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::u16string path(self, n < MAX_PATH ? n : 0);
    CUpdaterLog(path.substr(0, path.find_last_of(u"\\/") + 1) + u"VaRe.log").Write(u"refused: " + reason);
    return int(UpdateOutcome::kBadRequest);
  }
  std::u16string folder = request.app_file.substr(0, request.app_file.find_last_of(u"\\/") + 1);
  CUpdaterLog log(folder + u"VaRe.log");
  return int(RunUpdate(request, UpdaterCaFile(), log));
}
