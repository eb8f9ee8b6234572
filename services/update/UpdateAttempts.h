// What the update check remembers between runs, in section [update] of the
// program's settings file: the version whose updater it started, and the
// version that then did not install with the time that was found. A forced
// update whose package is broken would otherwise close the program at every
// start: the program started again by the updater would find the same
// forced version and start the updater again.
#pragma once

#include <cstdint>
#include <string>

class CUpdateAttempts {
 public:
  // How long a version that failed to install is not forced again.
  static constexpr int64_t kNoForceSeconds = 24 * 60 * 60;

  // settings_path: config.ini; empty remembers nothing.
  explicit CUpdateAttempts(std::u16string settings_path);

  // Before the updater is started to install version.
  void RecordStarted(const std::u16string& version);
  // The version whose updater was started and that the running version
  // shows was not installed (empty when none); it is recorded as failed now.
  // Either way the started update is forgotten, so this reports it once.
  std::u16string TakeFailed(const std::u16string& current);
  // Whether version failed to install less than a day ago.
  bool FailedRecently(const std::u16string& version) const;

 private:
  std::u16string path_;
};
