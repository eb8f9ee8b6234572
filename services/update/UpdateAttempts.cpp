/*
 * Carries the outcome of an update from one run to the next through three settings. RecordStarted
 * notes the version, TakeFailed in a later run compares it with the running version and turns it
 * into a dated failure, and FailedRecently reads that failure back. With an empty path nothing is
 * read or written.
 */
#include "services/update/UpdateAttempts.h"

#include <ctime>
#include <utility>

#include "foundation/settings/FileIni.h"
#include "services/update/VersionCompare.h"

namespace {

constexpr char16_t kSection[] = u"update";
constexpr char16_t kStarted[] = u"Started";
constexpr char16_t kFailed[] = u"Failed";
constexpr char16_t kFailedAt[] = u"FailedAt";

int64_t Now() { return int64_t(std::time(nullptr)); }

}  // namespace

CUpdateAttempts::CUpdateAttempts(std::u16string settings_path) : path_(std::move(settings_path)) {}

void CUpdateAttempts::RecordStarted(const std::u16string& version) {
  if (path_.empty()) return;
  CFileIni ini;
  ini.SetFilePath(path_);
  ini.SetSection(kSection);
  ini.SetString(kStarted, version);
}

std::u16string CUpdateAttempts::TakeFailed(const std::u16string& current) {
  if (path_.empty()) return {};
  CFileIni ini;
  ini.SetFilePath(path_);
  ini.SetSection(kSection);
  const std::u16string started = ini.GetString(kStarted);
  if (started.empty()) return {};
  ini.SetString(kStarted, u"");
  // Reaching or passing the started version counts as installed: with 2.0 started, running 2.1
  // reports nothing, while running 1.9 records 2.0 as failed.
  if (CompareVersions(current, started) >= 0) return {};
  ini.SetString(kFailed, started);
  ini.SetInt64(kFailedAt, Now());
  return started;
}

bool CUpdateAttempts::FailedRecently(const std::u16string& version) const {
  if (path_.empty() || version.empty()) return false;
  CFileIni ini;
  ini.SetFilePath(path_);
  ini.SetSection(kSection);
  // The texts must match exactly, so "2.0" does not match a recorded "2.0.0". One failed version
  // is kept; a later failure replaces it.
  if (ini.GetString(kFailed) != version) return false;
  // Either way round: a clock set back must not hold the update off for long.
  const int64_t age = Now() - ini.GetInt64(kFailedAt, 0);
  // A failure 3600 seconds old counts as recent, one 90000 seconds old does not. A missing time
  // reads as 0, which makes the age far too large to count.
  return age < kNoForceSeconds && age > -kNoForceSeconds;
}
