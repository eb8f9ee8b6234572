/*
 * Answers questions about output files by asking the file system itself: whether a path is
 * occupied, which numbered name is free and whether a folder accepts files. It also turns byte
 * counts into short size texts.
 */
#include "app/pages/common/PageFiles.h"

#include <windows.h>

#include <cstdio>

#include "foundation/files/FolderHelpers.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/text/StringConvert.h"

bool PathExists(const std::u16string& path) {
  return !path.empty() && GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

bool MakeUniqueFilePath(std::u16string& path, const std::set<std::u16string>& taken) {
  // An output reserved by a queued job may not be on disk yet, so both places are checked.
  auto used = [&taken](const std::u16string& p) { return PathExists(p) || taken.count(p) > 0; };
  if (!used(path)) return true;
  std::u16string folder, name, extension;
  if (!GetParentDir(path, folder) || !GetFileNameFromPath(path, false, name) || !GetFileExtension(path, extension) ||
      folder.empty() || name.empty() || extension.empty())
    return false;
  if (folder.back() != u'\\') folder += u'\\';
  // With C:\out\a.vcf and C:\out\a(1).vcf in use, n = 1 is rejected and n = 2 gives
  // C:\out\a(2).vcf.
  for (uint32_t n = 1;; ++n) {
    std::u16string candidate = folder + name + u"(" + Utf82W(std::to_string(n)) + u")" + extension;
    if (!used(candidate)) {
      path = candidate;
      return true;
    }
  }
}

std::u16string FormatFileSize(uint64_t bytes) {
  if (bytes <= 1023) return Utf82W(std::to_string(bytes)) + u" B";
  const char* unit = "MB";
  double value = double(bytes) / 1048576.0;
  // The unit is chosen from whole bytes before rounding: 1048575 still prints as 1024.00 KB,
  // 1048576 as 1.00 MB.
  if (bytes <= 1048575) {
    unit = "KB";
    value = double(bytes) / 1024.0;
  } else if (bytes > 1073741823) {
    unit = "GB";
    value = double(bytes) / 1073741824.0;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %s", value, unit);
  return Utf82W(text);
}

bool TestDirWritable(const std::u16string& folder, std::vector<std::u16string>* made) {
  // The result is not looked at, since the probe below decides.
  CreateDirectoryTree(folder, made);
  std::u16string probe = folder;
  if (!probe.empty() && probe.back() != u'\\') probe += u'\\';
  probe += u"202311101554(dadjkvjkasekljhvkljdsewrnjk).tmp";
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(probe.c_str()), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The handle was opened without delete sharing, so DeleteFileW would fail while it is open.
  CloseHandle(file);
  return DeleteFileW(reinterpret_cast<LPCWSTR>(probe.c_str())) != FALSE;
}
