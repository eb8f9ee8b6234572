/*
 * Answers free-space questions with GetDiskFreeSpaceExW, which fails on a folder that does not
 * exist. GetSpaceQueryFolder therefore climbs from the path to a level that does, and GetDiskSpace
 * queries that level. HasFreeSpace and GetFreeSpaceRatio build on GetDiskSpace, while
 * GetMaxFreeDriveRoot asks the listed drive roots directly. No state is kept between calls, so
 * each answer is a fresh reading.
 */
#include "foundation/files/DiskSpace.h"

#include <windows.h>

#include <vector>

#include "foundation/files/FilesInternal.h"
#include "foundation/files/FolderHelpers.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/text/FormatString.h"
#include "foundation/text/StringHelpers.h"

namespace {

bool AskFreeSpace(const std::u16string& folder, ULARGE_INTEGER& caller_free, ULARGE_INTEGER& total) {
  return GetDiskFreeSpaceExW(folder.c_str(), &caller_free, &total, nullptr);
}

std::u16string RootOf(const std::u16string& path) {
  if (path.size() >= 2 && path[1] == u':') return path.substr(0, 2) + u"\\";
  if (path.compare(0, 2, u"\\\\") == 0) {
    // "\\server\share\"
    size_t pos = path.find(u'\\', 2);
    // A server name with no share after it has no root to ask about.
    if (pos == std::u16string::npos) return {};
    pos = path.find(u'\\', pos + 1);
    return pos == std::u16string::npos ? path + u"\\" : path.substr(0, pos + 1);
  }
  return path.substr(0, 3);
}

}  // namespace

// Passing 0 makes GetTempFileNameW create the file as well as name it, so success proves the
// folder takes files and leaves one to delete.
bool files_internal::CanMakeFileIn(const std::u16string& folder) {
  char16_t temp[MAX_PATH + 16];
  const std::u16string prefix = GetRandomString(8);
  if (!GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, temp)) return false;
  DeletePath(temp);
  return true;
}

std::u16string GetSpaceQueryFolder(const std::u16string& path) {
  std::u16string p = path;
  // Tested before the plain prefix, which would leave "UNC\server\share" instead of
  // "\\server\share".
  if (p.compare(0, 8, u"\\\\?\\UNC\\") == 0) {
    p.replace(0, 8, u"\\\\");
  } else {
    const size_t prefix = p.find(u"\\\\?\\");
    if (prefix != std::u16string::npos) p.erase(prefix, 4);
  }
  // A bare "D:" means the current folder of that drive, not its root.
  if (p.size() == 2 && p[1] == u':') p.push_back(u'\\');
  ToBackslashes(p);
  if (p.size() < 3) return {};
  std::u16string level = p;
  // With only "D:\a" present, "D:\a\b\c" climbs through "D:\a\b" and stops at "D:\a". A parent
  // equal to its level ends the climb, which would otherwise never finish.
  while (!files_internal::IsExistingFolder(level)) {
    std::u16string parent;
    if (!GetParentDir(level, parent) || parent.empty() || parent == level) {
      level.clear();
      break;
    }
    level = parent;
  }
  if (level.empty()) return RootOf(p);
  return NormalizeDirPath(level);
}

bool GetDiskSpace(const std::u16string& path, uint64_t& free_bytes, uint64_t& total_bytes, std::u16string& error) {
  free_bytes = 0;
  total_bytes = 0;
  error.clear();
  const std::u16string folder = GetSpaceQueryFolder(path);
  if (folder.empty()) {
    error = FormatString(u"Err:%s,路径非法,%s", u"GetDiskSpace", path);
    return false;
  }
  ULARGE_INTEGER caller_free;
  ULARGE_INTEGER total;
  if (!AskFreeSpace(folder, caller_free, total)) {
    error = FormatString(u"Err:%s,无法获取磁盘容量,%s,%d", u"GetDiskSpace", folder, GetLastError());
    return false;
  }
  free_bytes = caller_free.QuadPart;
  total_bytes = total.QuadPart;
  return true;
}

bool HasFreeSpace(const std::u16string& path, uint64_t size, uint64_t reserve) {
  uint64_t free_bytes = 0;
  uint64_t total = 0;
  std::u16string error;
  if (!GetDiskSpace(path, free_bytes, total, error)) return false;
  // Compared in two steps: size + reserve could wrap round.
  return free_bytes >= size && free_bytes - size >= reserve;
}

bool GetFreeSpaceRatio(const std::u16string& path, float& ratio, std::u16string& error) {
  ratio = 0;
  uint64_t free_bytes = 0;
  uint64_t total = 0;
  if (!GetDiskSpace(path, free_bytes, total, error)) return false;
  // Guards the division; ratio stays 0.
  if (total == 0) {
    error = FormatString(u"Err:%s,无法获取磁盘容量,%s,%d", u"GetFreeSpaceRatio", path, 0);
    return false;
  }
  ratio = static_cast<float>(static_cast<double>(free_bytes) / static_cast<double>(total));
  return true;
}

std::u16string GetMaxFreeDriveRoot(bool check_writable, int excluded_type) {
  std::u16string best;
  uint64_t best_mib = 0;
  for (const std::u16string& drive : files_internal::ReadDriveRoots()) {
    if (static_cast<int>(GetDriveTypeW(drive.c_str())) == excluded_type) continue;
    ULARGE_INTEGER caller_free;
    ULARGE_INTEGER total;
    if (!AskFreeSpace(drive, caller_free, total)) continue;
    // Drives compare in whole MiB, so a lead of less than one can count as a tie, and a drive with
    // under 1 MiB free is never chosen.
    const uint64_t mib = caller_free.QuadPart >> 20;
    if (mib <= best_mib) continue;
    // Tested last, so the probe file is made only on drives that would take the lead.
    if (check_writable && !files_internal::CanMakeFileIn(drive)) continue;
    best = drive;
    best_mib = mib;
  }
  return best;
}
