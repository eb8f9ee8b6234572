#include "platform/updater/PackageInstall.h"

#include <windows.h>

#include "foundation/files/FileHelpers.h"
#include "foundation/files/FolderHelpers.h"
#include "platform/updater/UpdaterLog.h"

namespace {

const char16_t kNewSuffix[] = u".vare-new";
const char16_t kOldSuffix[] = u".vare-old";

}  // namespace

bool ReadPackage(const std::string& zip_bytes, std::vector<PackageFile>& files, std::u16string& reason) {
  return ReadPackageEntries(zip_bytes, files, reason);
}

bool ReplaceFiles(const std::u16string& folder, const std::vector<PackageFile>& files, CUpdaterLog& log) {
  struct Step {
    std::u16string target;
    bool had_old = false;
    bool placed = false;
  };
  std::vector<Step> steps;
  auto remove_new = [&] {
    for (const Step& s : steps) DeleteFileW((s.target + kNewSuffix).c_str());
  };
  // Every new file is written whole beside its target first.
  for (const PackageFile& f : files) {
    Step step{folder + f.relative};
    EnsureFolderOfFile(step.target);
    steps.push_back(step);
    if (!WriteBytesToFile(step.target + kNewSuffix, f.bytes.data(), f.bytes.size()) && !f.bytes.empty()) {
      log.Write(u"cannot write " + step.target + kNewSuffix);
      remove_new();
      return false;
    }
    if (f.bytes.empty()) CloseHandle(CreateFileW((step.target + kNewSuffix).c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  bool ok = true;
  for (Step& s : steps) {
    s.had_old = GetFileAttributesW(s.target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (s.had_old && !MoveFileExW(s.target.c_str(), (s.target + kOldSuffix).c_str(), MOVEFILE_REPLACE_EXISTING)) {
      s.had_old = false;
      log.Write(u"cannot move aside " + s.target);
      ok = false;
      break;
    }
    if (!MoveFileExW((s.target + kNewSuffix).c_str(), s.target.c_str(), 0)) {
      log.Write(u"cannot put in place " + s.target);
      if (s.had_old) MoveFileExW((s.target + kOldSuffix).c_str(), s.target.c_str(), 0);
      s.had_old = false;
      ok = false;
      break;
    }
    s.placed = true;
  }
  if (!ok) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (!it->placed) continue;
      DeleteFileW(it->target.c_str());
      if (it->had_old) MoveFileExW((it->target + kOldSuffix).c_str(), it->target.c_str(), 0);
    }
    remove_new();
    log.Write(u"the old files were put back");
    return false;
  }
  for (const Step& s : steps)
    if (s.had_old) DeleteFileW((s.target + kOldSuffix).c_str());
  return true;
}
