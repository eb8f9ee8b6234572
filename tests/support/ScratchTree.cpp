/*
 * Makes temporary folders and deletes whole trees, checking the root before the walk and each
 * entry during it. RemoveUnixTree hands the root to nftw's callback through a thread-local pointer
 * that is set only while the walk runs.
 */
#include "tests/support/ScratchTree.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/core/LinuxHeadersEnd.h"

#include <algorithm>

namespace testsupport {
namespace {

// nftw's callback takes no context; one removal runs at a time per thread.
thread_local const std::string* removal_root = nullptr;

bool IsBelowOrAt(const std::string& path, const std::string& root) {
  if (path.compare(0, root.size(), root) != 0) return false;
  // The slash test keeps siblings out: "/tmp/ab" begins with "/tmp/a" but does not lie below it.
  return path.size() == root.size() || path[root.size()] == '/';
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  if (!removal_root || !IsBelowOrAt(path, *removal_root)) return 1;  // stops the walk
  if (type == FTW_DP || type == FTW_D) return rmdir(path) == 0 ? 0 : 1;
  return unlink(path) == 0 ? 0 : 1;
}

bool IsCanonicalDeepFolder(const std::string& root) {
  if (root.size() < 2 || root[0] != '/' || root.back() == '/') return false;
  if (std::count(root.begin(), root.end(), '/') < 2) return false;  // "/" or "/etc"
  if (CanonicalUnixPath(root) != root) return false;  // "..", links on the way
  struct stat info;
  return lstat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string CanonicalUnixPath(const std::string& path) {
  char resolved[PATH_MAX];
  return path.empty() || !realpath(path.c_str(), resolved) ? std::string() : std::string(resolved);
}

std::string MakeUnixScratchFolder(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "XXXXXX";
  // A slash would place the folder elsewhere than directly in /tmp. mkdtemp writes the final name
  // into pattern itself.
  if (prefix.find('/') != std::string::npos || !mkdtemp(pattern.data())) return {};
  return pattern;
}

bool RemoveUnixTree(const std::string& root) {
  if (!IsCanonicalDeepFolder(root)) return false;
  removal_root = &root;
  // FTW_DEPTH visits a folder after its contents, so rmdir finds it empty. A nonzero value from
  // RemoveEntry ends the walk and becomes the result.
  const int result = nftw(root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
  removal_root = nullptr;
  return result == 0;
}

}  // namespace testsupport
