// The update check: when the account service announces a newer client
// version, asks whether to close the program and update (or, when the update
// is forced, only tells), starts the updater VaRe.exe from the program's
// folder with the installation's command line and says so, so that the
// caller closes the program (a forced update through message 1165, without
// the close question). Runs silently at start-up; on request ("检查更新")
// it also confirms "当前已是最新版！".
#pragma once

#include <windows.h>

#include <string>

class CUpdateChecker {
 public:
  // True only when the updater was started. parent: the window of the error
  // tips; base_url: the app web-service base URL handed to the updater.
  bool CheckNewVersion(HWND parent, const std::u16string& base_url, bool manual);

  // The updater's command line for the program at app_file (keys in the
  // command-line builder's order).
  static std::u16string UpdaterCommandLine(const std::u16string& base_url, const std::u16string& version_form,
                                           const std::u16string& app_file, DWORD pid);
  // Where the updater is looked for instead of the program's folder (empty:
  // the program's folder again).
  static void SetUpdaterFolderForTesting(const std::u16string& folder);
};
