/*
 * Walks, creates and deletes folder trees with direct system calls, and leaves deleting single
 * files, copying and moving to the shell through ShellOperation. Searching and deleting are
 * recursive and test for a folder link before they test for a folder. Creation goes through
 * CreateLevels, which works from the outermost level inward and can record what it made, so that
 * RemoveEmptyFolders can take it back in reverse order. Failures come back as results; a search
 * leaves out what it cannot open.
 */
#include "foundation/files/FolderHelpers.h"

#include <windows.h>
#include <shellapi.h>

#include <set>
#include <utility>

#include "foundation/files/FilesInternal.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/text/StringConvert.h"

namespace {

using files_internal::IsExistingFolder;
using files_internal::IsFolderLink;

using FileIdentity = std::pair<DWORD, uint64_t>;  // volume serial, file index

// The identity of a folder, so a folder reached twice (through a link Wine
// does not mark as one) is searched once.
bool GetFolderIdentity(const std::u16string& folder, FileIdentity& identity) {
  // Access 0 is enough to query a folder's identity, and a directory can be opened this way only
  // with FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE handle = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const BOOL ok = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!ok) return false;
  // The two halves form one 64-bit index: high 1 and low 2 give 0x100000002. The volume serial
  // belongs to the identity because an index is unique only within its volume.
  identity = {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

void SearchFolder(const std::u16string& folder, std::vector<std::u16string>& files, std::set<FileIdentity>& seen) {
  FileIdentity identity;
  // insert answers false in second for an identity already in the set, which ends a loop of
  // folders. A folder whose identity cannot be read is still searched, without that protection.
  if (GetFolderIdentity(folder, identity) && !seen.insert(identity).second) return;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    const std::u16string full = folder + u"\\" + name;
    // This comes before the directory test because a link to a folder carries the directory
    // attribute too and would otherwise be entered.
    if (IsFolderLink(data.dwFileAttributes)) continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      SearchFolder(full, files, seen);
    } else {
      files.push_back(full);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

// Removes the link itself. When the plain removal fails, the link is opened without being followed
// (FILE_FLAG_OPEN_REPARSE_POINT) and marked to vanish when its handle closes. The handle says
// nothing about the outcome, so the answer comes from asking whether the path still has
// attributes.
bool RemoveFolderLink(const std::u16string& link) {
  if (RemoveDirectoryW(link.c_str())) return true;
  HANDLE handle = CreateFileW(link.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Where the levels a folder creation may make begin: after "C:\" or after
// "\\server\share\" (those cannot be created).
size_t FirstCreatableLevel(const std::u16string& path) {
  // "C:\a" gives 3 and the drive-relative "C:a" gives 2. For "\\srv\share\a" the loop below steps
  // over "srv\" to 6 and "share\" to 12, where "a" begins. Any other path starts at 0.
  if (path.size() >= 2 && path[1] == u':') return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    size_t pos = 2;
    for (int component = 0; component < 2 && pos < path.size(); ++component) {
      while (pos < path.size() && !IsSeparator(path[pos])) ++pos;
      if (pos < path.size()) ++pos;
    }
    return pos;
  }
  return 0;
}

// Creates each missing level in turn, appending those it made to made;
// false as soon as one cannot be made.
bool CreateLevels(const std::u16string& path, std::vector<std::u16string>* made = nullptr) {
  std::u16string trimmed = path;
  while (trimmed.size() > 1 && IsSeparator(trimmed.back())) trimmed.pop_back();
  const size_t first = FirstCreatableLevel(trimmed);
  // i runs up to and including the size because the last level has no separator behind it.
  // "C:\a\b" starts at 3, makes "C:\a" at i = 4 and "C:\a\b" at i = 6.
  for (size_t i = first; i <= trimmed.size(); ++i) {
    if (i != trimmed.size() && !IsSeparator(trimmed[i])) continue;
    // Skips the empty level before a leading separator and those between doubled ones, so "a\\b"
    // makes just "a" and "a\b".
    if (i == 0 || IsSeparator(trimmed[i - 1])) continue;
    const std::u16string level = trimmed.substr(0, i);
    if (IsExistingFolder(level)) continue;
    if (CreateDirectoryW(level.c_str(), nullptr)) {
      if (made) made->push_back(level);
    } else if (!IsExistingFolder(level)) {
      return false;
    }
  }
  return IsExistingFolder(trimmed);
}

// The shell expands wildcards; a path is one item, never a pattern.
bool HasWildcard(const std::u16string& path) {
  // The "?" of a leading "\\?\" is part of the long-path prefix, not a pattern, so the search
  // starts behind it.
  const size_t start = path.compare(0, 4, u"\\\\?\\") == 0 ? 4 : 0;
  return path.find_first_of(u"*?", start) != std::u16string::npos;
}

int ShellOperation(UINT operation, const std::u16string& from, const std::u16string& to, FILEOP_FLAGS extra) {
  // A refused path answers -1, which the callers treat like any nonzero result of the shell:
  // failure. Without this check a "*" in a path to delete would take every matching file along.
  if (from.empty() || HasWildcard(from) || HasWildcard(to)) return -1;
  // The shell takes lists ended by an empty entry.
  std::u16string source = from;
  ToBackslashes(source);
  // Together with the terminator c_str() supplies, this makes the two nulls that end the list.
  // With one alone the shell would read on past the string for further names.
  source.push_back(u'\0');
  std::u16string target = to;
  ToBackslashes(target);
  target.push_back(u'\0');
  SHFILEOPSTRUCTW op = {};
  op.wFunc = operation;
  op.pFrom = source.c_str();
  op.pTo = operation == FO_DELETE ? nullptr : target.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI | extra;
  return SHFileOperationW(&op);
}

}  // namespace

void FindFilesRecursive(const std::u16string& path, std::vector<std::u16string>& files) {
  if (path.empty()) return;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    files.push_back(path);
    return;
  }
  std::u16string folder = path;
  // Names are joined with a separator of their own, so "C:\a\" must become "C:\a" to give
  // "C:\a\x.txt".
  if (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  // A fresh set for each call: folders are skipped only when met twice within the same search.
  std::set<FileIdentity> seen;
  SearchFolder(folder, files, seen);
}

bool CreateDirectoryTree(const std::u16string& path, std::vector<std::u16string>* made) {
  return !path.empty() && CreateLevels(path, made);
}

void RemoveEmptyFolders(const std::vector<std::u16string>& folders) {
  // A folder that holds anything is refused by the system and stays.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW(it->c_str());
}

int MakeDirs(const std::u16string& path) {
  if (path.empty()) return 22;
  // Only a folder counts here; a file of that name goes on to CreateLevels, which fails on it.
  if (IsExistingFolder(path)) return 0;
  return CreateLevels(path) ? 0 : -1;
}

int MakeDirsA(const std::string& path) { return MakeDirs(Acsi2W(path)); }

int EnsureFolderOfFile(const std::u16string& path) {
  if (path.empty()) return -1;
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
  PathParts parts;
  // For a missing "C:\a\b.txt" this yields "C:\a\", so the folder is created but not the file.
  if (!SplitPath(path, parts) || parts.drive_and_folder.empty()) return -1;
  return CreateLevels(parts.drive_and_folder) ? 0 : -1;
}

// Goes on after a failure, so as much as possible is deleted, and all_gone remembers that
// something stayed. Without remove_subfolders, files in sub-folders are still deleted while the
// sub-folders and links remain, which does not count as a failure.
bool DeleteFolderContents(const std::u16string& folder, bool remove_subfolders) {
  if (!IsExistingFolder(folder)) return false;
  std::u16string base = folder;
  while (base.size() > 1 && IsSeparator(base.back())) base.pop_back();
  bool all_gone = true;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((base + u"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    const std::u16string name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    const std::u16string full = base + u"\\" + name;
    if (IsFolderLink(data.dwFileAttributes)) {
      // The link goes, what it points to stays; a link the system cannot
      // remove is reported, never emptied.
      if (remove_subfolders && !RemoveFolderLink(full)) all_gone = false;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!DeleteFolderContents(full, remove_subfolders)) all_gone = false;
      // Must follow the recursive call, since the system refuses to remove a folder that still
      // holds anything.
      if (remove_subfolders && !RemoveDirectoryW(full.c_str())) all_gone = false;
    } else if (!DeletePath(full)) {
      all_gone = false;
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return all_gone;
}

bool DeleteFolder(const std::u16string& folder, bool remove_subfolders) {
  // Kept in a variable so the folder's own removal is tried even after a failure inside. Without
  // remove_subfolders, any remaining sub-folder makes that removal fail and the answer false.
  const bool contents = DeleteFolderContents(folder, remove_subfolders);
  return RemoveDirectoryW(folder.c_str()) && contents;
}

bool DeletePath(const std::u16string& path) { return ShellOperation(FO_DELETE, path, {}, 0) == 0; }

bool CopyPath(const std::u16string& from, const std::u16string& to, bool rename_on_collision) {
  // Without the rename flag an existing target is overwritten, because FOF_NOCONFIRMATION answers
  // the shell's question with yes.
  return ShellOperation(FO_COPY, from, to, rename_on_collision ? FOF_RENAMEONCOLLISION : 0) == 0;
}

bool MovePath(const std::u16string& from, const std::u16string& to, bool rename_on_collision) {
  return ShellOperation(FO_MOVE, from, to, rename_on_collision ? FOF_RENAMEONCOLLISION : 0) == 0;
}
