/*
 * Sorts the drive roots into lists by type and compares their free space to recommend one. Load
 * fills the table, and the other methods work from that snapshot of roots, so a drive added later
 * shows only after another Load. Free bytes are not stored but asked for at each call.
 * GetMaxFreeDrive filters the roots and leaves the choice to PickMaxFree.
 */
#include "foundation/files/DriveTable.h"

#include <windows.h>

#include <vector>

#include "foundation/files/DiskSpace.h"
#include "foundation/files/FilesInternal.h"
#include "platform/core/UnixPath.h"

std::vector<std::u16string> files_internal::ReadDriveRoots() {
  const DWORD needed = GetLogicalDriveStringsW(0, nullptr);
  if (needed == 0) return {};
  // Zero-filled with one spare character, so the walk below finds the empty string that ends the
  // list. "C:\" takes four characters with its terminator, hence the length + 1 step.
  std::vector<char16_t> buffer(needed + 1, u'\0');
  if (GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data()) == 0) return {};
  std::vector<std::u16string> roots;
  for (const char16_t* root = buffer.data(); *root; root += std::char_traits<char16_t>::length(root) + 1) {
    roots.emplace_back(root);
  }
  return roots;
}

namespace {

using files_internal::ReadDriveRoots;

// For a process elevated with a split token, the drive strings as its linked
// (unelevated) token sees them; otherwise as the process sees them.
std::vector<std::u16string> ReadDriveRootsAsUser() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return ReadDriveRoots();
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  TOKEN_LINKED_TOKEN linked = {};
  const bool split = GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size) &&
                     type == TokenElevationTypeFull &&
                     GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size) && linked.LinkedToken;
  CloseHandle(token);
  if (!split) return ReadDriveRoots();
  // Drive letters are looked up per logon session, so the thread briefly takes on the linked
  // token. If that fails, the list is the process's own.
  const bool impersonating = SetThreadToken(nullptr, linked.LinkedToken);
  std::vector<std::u16string> roots = ReadDriveRoots();
  // Without this the thread would go on running under the linked token.
  if (impersonating) SetThreadToken(nullptr, nullptr);
  CloseHandle(linked.LinkedToken);
  return roots;
}

bool MapsToUnixRoot(const std::u16string& root) {
  // The loop keeps at least one character, so "/." becomes "/", and an empty result does not count
  // as the root.
  std::string unix_path = ToUnixPath(root);
  // "/", "//" and "/." all name the root.
  while (unix_path.size() > 1 && (unix_path.back() == '/' || unix_path.back() == '.')) unix_path.pop_back();
  return unix_path == "/";
}

}  // namespace

void CDriveTable::Load(bool elevated) {
  drives_.clear();
  for (const std::u16string& root : elevated ? ReadDriveRootsAsUser() : ReadDriveRoots()) {
    drives_[static_cast<int>(GetDriveTypeW(root.c_str()))].push_back(root);
    // Listed a second time under -1, which no system drive type uses, so GetDrives needs no
    // special case for every drive.
    drives_[kAnyType].push_back(root);
  }
}

std::vector<std::u16string> CDriveTable::GetDrives(int type) const {
  const auto it = drives_.find(type);
  return it == drives_.end() ? std::vector<std::u16string>() : it->second;
}

uint64_t CDriveTable::GetFreeSpace(const std::u16string& path) {
  const std::u16string folder = GetSpaceQueryFolder(path);
  ULARGE_INTEGER total_free;
  // Takes the disk's total free bytes, which ignore a per-user quota, unlike the caller's share
  // GetDiskSpace reports.
  if (folder.empty() || !GetDiskFreeSpaceExW(folder.c_str(), nullptr, nullptr, &total_free)) return 0;
  return total_free.QuadPart;
}

std::u16string CDriveTable::PickMaxFree(const std::vector<std::pair<std::u16string, uint64_t>>& drives) {
  std::u16string answer;
  uint64_t most = 0;
  for (const auto& [root, free_bytes] : drives) {
    // The empty test lets a first root with 0 bytes free be chosen. The strict comparison keeps
    // the earlier of equals: 5, 9, 9 picks the second.
    if (answer.empty() || free_bytes > most) {
      most = free_bytes;
      answer = root;
    }
  }
  return answer;
}

std::u16string CDriveTable::GetMaxFreeDrive(int type) const {
  std::vector<std::pair<std::u16string, uint64_t>> usable;
  for (const std::u16string& root : GetDrives(type)) {
    // Under Wine, Z: is the whole Unix file system: a folder made there
    // would sit at "/", beside the system's own.
    if (MapsToUnixRoot(root) || !files_internal::CanMakeFileIn(root)) continue;
    usable.emplace_back(root, GetFreeSpace(root));
  }
  return PickMaxFree(usable);
}

bool CDriveTable::IsMaxFreeDrive(const std::u16string& path, int type) const {
  // A failed query gives 0, so a root with any free space then beats the path. Roots that
  // GetMaxFreeDrive would skip still count here.
  const uint64_t mine = GetFreeSpace(path);
  for (const std::u16string& root : GetDrives(type)) {
    if (GetFreeSpace(root) > mine) return false;
  }
  return true;
}
