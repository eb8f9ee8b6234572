#include "platform/updater/PackageInstall.h"

#include <windows.h>

#include <set>

#include "foundation/files/FileHelpers.h"
#include "foundation/files/FolderHelpers.h"
#include "platform/updater/UpdaterLog.h"

namespace {

const char16_t kNewSuffix[] = u".vare-new";
const char16_t kOldSuffix[] = u".vare-old";

// The name as the file system compares it: Windows finds "data.txt" and
// "DATA.TXT" as one file.
std::u16string FoldedName(std::u16string name) {
  if (!name.empty()) CharUpperBuffW(name.data(), DWORD(name.size()));
  return name;
}

// The first name that is the same file as another, or a folder of another's
// path and a file itself; empty when every name is a file of its own.
std::u16string CollidingName(const std::vector<PackageFile>& files) {
  std::set<std::u16string> names, folders;
  for (const PackageFile& f : files) {
    const std::u16string folded = FoldedName(f.relative);
    if (!names.insert(folded).second || folders.count(folded)) return f.relative;
    for (size_t at = folded.find(u'\\'); at != std::u16string::npos; at = folded.find(u'\\', at + 1)) {
      folders.insert(folded.substr(0, at));
      if (names.count(folded.substr(0, at))) return f.relative;
    }
  }
  return {};
}

}  // namespace

bool ReadPackage(const std::string& zip_bytes, std::vector<PackageFile>& files, std::u16string& reason) {
  std::vector<PackageFile> out;
  if (!ReadPackageEntries(zip_bytes, out, reason)) return false;
  // Two entries that are one file would overwrite each other's new and old
  // copies, and the old file could not be put back.
  const std::u16string colliding = CollidingName(out);
  if (!colliding.empty()) {
    reason = u"the package names one file twice, regardless of case: " + colliding;
    return false;
  }
  files = std::move(out);
  return true;
}

CFileReplacement::~CFileReplacement() {
  if (!decided_) PutBack();
}

void CFileReplacement::RemoveNew() {
  for (const Step& s : steps_) DeleteFileW((s.target + kNewSuffix).c_str());
}

bool CFileReplacement::Place(const std::u16string& folder, const std::vector<PackageFile>& files) {
  steps_.clear();
  // Every new file is written whole beside its target first.
  for (const PackageFile& f : files) {
    Step step{folder + f.relative};
    EnsureFolderOfFile(step.target);
    steps_.push_back(step);
    if (!WriteBytesToFile(step.target + kNewSuffix, f.bytes.data(), f.bytes.size()) && !f.bytes.empty()) {
      log_.Write(u"cannot write " + step.target + kNewSuffix);
      RemoveNew();
      steps_.clear();
      return false;
    }
    if (f.bytes.empty()) CloseHandle(CreateFileW((step.target + kNewSuffix).c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  decided_ = false;
  for (Step& s : steps_) {
    s.had_old = GetFileAttributesW(s.target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (s.had_old && !MoveFileExW(s.target.c_str(), (s.target + kOldSuffix).c_str(), MOVEFILE_REPLACE_EXISTING)) {
      s.had_old = false;
      log_.Write(u"cannot move aside " + s.target);
      PutBack();
      return false;
    }
    if (!MoveFileExW((s.target + kNewSuffix).c_str(), s.target.c_str(), 0)) {
      log_.Write(u"cannot put in place " + s.target);
      if (s.had_old) MoveFileExW((s.target + kOldSuffix).c_str(), s.target.c_str(), 0);
      s.had_old = false;
      PutBack();
      return false;
    }
    s.placed = true;
  }
  return true;
}

void CFileReplacement::Keep() {
  decided_ = true;
  for (const Step& s : steps_)
    if (s.had_old) DeleteFileW((s.target + kOldSuffix).c_str());
  steps_.clear();
}

bool CFileReplacement::PutBack() {
  decided_ = true;
  bool all = true;
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
    if (!it->placed) continue;
    const bool back = it->had_old ? MoveFileExW((it->target + kOldSuffix).c_str(), it->target.c_str(),
                                                MOVEFILE_REPLACE_EXISTING) != FALSE
                                  : DeleteFileW(it->target.c_str()) != FALSE;
    if (!back) {
      log_.Write(u"cannot put back " + it->target);
      all = false;
    }
  }
  RemoveNew();
  steps_.clear();
  log_.Write(all ? u"the old files were put back" : u"not every old file could be put back");
  return all;
}
