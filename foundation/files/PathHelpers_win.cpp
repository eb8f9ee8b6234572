/*
 * Holds the path functions that rely on Windows calls. SplitPath and PathAppendName first make the
 * path absolute through GetFullPath and then cut it at the last backslash, with SplitName
 * separating the extension. ChangeExtension builds on SplitPath, while the lighter extension, name
 * and parent getters use the shell's path functions on the text as given. Failure shows as false
 * or an empty string.
 */
#include "foundation/files/PathHelpers.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

#include "foundation/text/FormatString.h"
#include "foundation/text/StringHelpers.h"

namespace {

bool IsExistingFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Name and extension of a last component: the extension starts at the last
// dot, unless that dot opens the name (".profile" has none).
void SplitName(const std::u16string& component, std::u16string& stem, std::u16string& extension) {
  // Only the last dot counts: "a.tar.gz" gives "a.tar" and ".gz". The extension keeps its dot, so
  // stem + extension is always the component again.
  const size_t dot = component.rfind(u'.');
  if (dot == std::u16string::npos || dot == 0) {
    stem = component;
    extension.clear();
  } else {
    stem = component.substr(0, dot);
    extension = component.substr(dot);
  }
}

std::u16string LastComponent(const std::u16string& path) {
  if (path.empty()) return {};
  return PathFindFileNameW(path.c_str());
}

}  // namespace

std::u16string ComparablePath(const std::u16string& path) {
  std::u16string out = path;
  ToBackslashes(out);
  if (!out.empty()) CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
  // "C:/A/" and "c:\a" both end up as "c:\a". A lone "\" becomes empty, which IsSamePath treats as
  // equal to nothing.
  if (!out.empty() && out.back() == u'\\') out.pop_back();
  return out;
}

bool IsSamePath(const std::u16string& a, const std::u16string& b) {
  const std::u16string ca = ComparablePath(a);
  const std::u16string cb = ComparablePath(b);
  return !ca.empty() && !cb.empty() && ca == cb;
}

bool GetFullPath(const std::u16string& path, std::u16string& full) {
  full.clear();
  // The system call stops at the first null, so a path with one inside would be resolved as a
  // shorter, different path.
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
  // Asked for the length first: long paths must not be cut at 260.
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::vector<char16_t> buffer(needed + 1);
  const DWORD got = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  // On success the count leaves out the terminator: "C:\a" needs 5, gets a buffer of 6 and returns
  // 4. A count as large as the buffer means the path did not fit, for instance because the current
  // directory changed between the calls.
  if (got == 0 || got >= buffer.size()) return false;
  full.assign(buffer.data(), got);
  return true;
}

bool SplitPath(const std::u16string& path, PathParts& parts) {
  parts = PathParts();
  std::u16string full;
  if (!GetFullPath(path, full)) return false;
  ToBackslashes(full);
  // The added separator makes the last folder part of the folder text: an existing "C:\a\b" has
  // the folder "a\b\" and no name. If it does not exist, "b" is the name and the folder is "a\".
  if (IsExistingFolder(full)) NormalizeDirPath(full);

  std::u16string drive;
  size_t rest = 0;
  if (full.size() >= 2 && full[1] == u':') {
    drive = full.substr(0, 2);
    rest = 2;
  }
  const size_t last_sep = full.rfind(u'\\');
  std::u16string folder;
  std::u16string component;
  if (last_sep != std::u16string::npos && last_sep >= rest) {
    folder = full.substr(rest, last_sep + 1 - rest);
    component = full.substr(last_sep + 1);
  } else {
    component = full.substr(rest);
  }
  SplitName(component, parts.name, parts.extension);

  // Turns "C:" into "C:\" and leaves the empty drive of a network path empty, so drive + folder
  // below joins correctly in both cases.
  NormalizeDirPath(drive);
  NormalizeDirPath(folder);
  if (!folder.empty()) {
    // A network path keeps its leading "\\"; below a drive the folder is
    // relative to the drive root, which already ends in "\".
    if (full.size() < 2 || (full[0] != u'\\' && full[1] != u'\\')) {
      // Takes the root's separator off "\a\b\", leaving "a\b\"; otherwise drive_and_folder would
      // read "C:\\a\b\".
      const size_t first = folder.find_first_not_of(u'\\');
      folder.erase(0, first == std::u16string::npos ? folder.size() : first);
    }
    // Each non-blank piece overwrites the one before, so the last stays: "a\b\" leaves "b".
    // Directly below a drive root folder is empty and last_folder stays empty.
    size_t begin = 0;
    while (begin < folder.size()) {
      size_t sep = folder.find(u'\\', begin);
      if (sep == std::u16string::npos) sep = folder.size();
      const std::u16string piece = TrimString(folder.substr(begin, sep - begin));
      if (!piece.empty()) parts.last_folder = piece;
      begin = sep + 1;
    }
  }
  parts.drive = drive;
  parts.folder = folder;
  parts.drive_and_folder = drive + folder;
  return true;
}

std::u16string ChangeExtension(const std::u16string& path, const std::u16string& extension) {
  PathParts parts;
  if (!SplitPath(path, parts)) return {};
  // The extension is appended as given and needs its own dot: "C:\a\b.txt" with ".md" gives
  // "C:\a\b.md".
  return parts.drive_and_folder + parts.name + extension;
}

std::u16string FindExtension(const std::u16string& path) {
  if (path.empty()) return {};
  return PathFindExtensionW(path.c_str());
}

bool GetFileExtension(const std::u16string& path, std::u16string& extension) {
  extension = FindExtension(path);
  return !extension.empty();
}

bool GetFileNameFromPath(const std::u16string& path, bool keep_extension, std::u16string& name) {
  name = LastComponent(path);
  // The extension found is always the end of name, or empty, so the subtraction cannot go below
  // zero.
  if (!keep_extension) name.resize(name.size() - FindExtension(name).size());
  return true;
}

std::u16string GetFileNamePart(const std::u16string& path, bool strip_extension) {
  std::u16string name;
  GetFileNameFromPath(path, !strip_extension, name);
  return name;
}

bool GetParentDir(const std::u16string& path, std::u16string& folder) {
  folder.clear();
  if (path.empty()) return false;
  // PathRemoveFileSpecW shortens the text in place by writing a null, so it works on a terminated
  // copy, and the result is read back only up to the new end.
  std::vector<char16_t> buffer(path.begin(), path.end());
  buffer.push_back(u'\0');
  if (!PathRemoveFileSpecW(buffer.data())) return false;
  folder = buffer.data();
  return true;
}

std::u16string GetFolderOfPath(const std::u16string& path) {
  std::u16string normal = path;
  ToBackslashes(normal);
  // A root such as "C:\" has 3 characters and returns without a disk query. An existing folder
  // comes back without an added separator, unlike the parent below: "C:\a\b.txt" gives "C:\a\".
  if (normal.size() <= 3 || IsExistingFolder(normal)) return normal;
  std::u16string parent;
  if (!GetParentDir(normal, parent) || parent.empty()) return {};
  return NormalizeDirPath(parent);
}

bool PathAppendName(const std::u16string& path, const std::u16string& text, int mode, std::u16string& result) {
  result.clear();
  // Puts the reason into result and answers false, so each error exit is a single return.
  auto fail = [&result](const std::u16string& reason) {
    result = u"PathAppendName->" + reason;
    return false;
  };
  // Trailing separators go so that a folder path has a last component to rename: appending "_x" to
  // "C:\a\b\" gives "C:\a\b_x".
  std::u16string trimmed = path;
  while (!trimmed.empty() && trimmed.back() == u'\\') trimmed.pop_back();
  while (!trimmed.empty() && trimmed.back() == u'/') trimmed.pop_back();
  std::u16string full;
  if (!GetFullPath(trimmed, full)) return fail(FormatString(u"无法取得完整路径,%s", trimmed));
  ToBackslashes(full);
  const size_t sep = full.rfind(u'\\');
  if (sep == std::u16string::npos || sep + 1 >= full.size()) return fail(FormatString(u"路径没有文件名,%s", full));
  std::u16string stem;
  std::u16string extension;
  // The text lands next to the stem, before the last extension only: appending "_1" to "b.tar.gz"
  // gives "b.tar_1.gz".
  SplitName(full.substr(sep + 1), stem, extension);
  std::u16string name;
  switch (mode) {
    case kPrependToName:
      name = text + stem;
      break;
    case kAppendToName:
      name = stem + text;
      break;
    case kWrapName:
      name = text + stem + text;
      break;
    default:
      return fail(FormatString(u"未知路径操作类型,%d", mode));
  }
  result = full.substr(0, sep + 1) + name + extension;
  return true;
}
