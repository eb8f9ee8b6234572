// The update check: when the account service announces a newer client
// version, asks whether to close the program and update (or, when the update
// is forced, only tells), starts the updater VaRe.exe from the program's
// folder with the installation's command line and says so, so that the
// caller closes the program (a forced update through message 1165, without
// the close question). Runs silently at start-up; on request ("检查更新")
// it also confirms "当前已是最新版！", or says that the check failed and why
// when the service announced no latest version (silently: nothing). An
// update it started that did not install is told once, and that version is
// not forced for a day (UpdateAttempts.h).
#pragma once

#include <windows.h>

#include <string>
#include <utility>

class CUpdateChecker {
 public:
  // settings_path: the program's config.ini, where the started and failed
  // updates are remembered (empty: nothing is).
  explicit CUpdateChecker(std::u16string settings_path = {}) : settings_path_(std::move(settings_path)) {}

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

 private:
  std::u16string settings_path_;
};
