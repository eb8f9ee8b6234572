// Installing an update package (PackageEntries.h): replacing the program's
// files keeps every old file until all new ones are in place and the new
// program has come up; any failure before that puts the old ones back.
#pragma once

#include <string>
#include <vector>

#include "platform/updater/PackageEntries.h"

class CUpdaterLog;

// The package's files, as ReadPackageEntries reads them. False (and a
// reason) also when two names are one file on Windows (they differ only in
// case, or one is a folder of the other).
bool ReadPackage(const std::string& zip_bytes, std::vector<PackageFile>& files, std::u16string& reason);

// The new files in place with the old ones kept beside them ("name.vare-old")
// until Keep or PutBack decides; an object that decided neither puts back.
class CFileReplacement {
 public:
  explicit CFileReplacement(CUpdaterLog& log) : log_(log) {}
  ~CFileReplacement();
  CFileReplacement(const CFileReplacement&) = delete;
  CFileReplacement& operator=(const CFileReplacement&) = delete;

  // Puts the files into folder (ending in "\"). False when any of them could
  // not be put in place; every file is then as it was before.
  bool Place(const std::u16string& folder, const std::vector<PackageFile>& files);
  // The new files stay: the old copies are removed.
  void Keep();
  // The old files back in place and the new ones gone; the log says whether
  // every one came back, naming each that did not.
  bool PutBack();

 private:
  struct Step {
    std::u16string target;
    bool had_old = false;
    bool placed = false;
  };
  void RemoveNew();

  CUpdaterLog& log_;
  std::vector<Step> steps_;
  bool decided_ = true;
};
