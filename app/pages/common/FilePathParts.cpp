/*
 * Splits a path at its last dot and last backslash and joins the parts again; SetPath resets all
 * three parts, while SetFolder changes the folder alone.
 */
#include "app/pages/common/FilePathParts.h"

void FilePathParts::SetFolder(const std::u16string& folder) {
  folder_ = folder;
  if (!folder_.empty() && folder_.back() == u'\\') folder_.pop_back();
}

void FilePathParts::SetPath(const std::u16string& path) {
  const size_t dot = path.rfind(u'.');
  const size_t slash = path.rfind(u'\\');
  folder_.clear();
  name_.clear();
  extension_.clear();
  // A dot before the last backslash belongs to a folder name: "C:\a.b\c" goes whole into the
  // folder, while "C:\a\c.vcf" gives "C:\a", "c" and ".vcf".
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) {
    extension_ = path.substr(dot);
    if (slash != std::u16string::npos) {
      name_ = path.substr(slash + 1, dot - slash - 1);
      folder_ = path.substr(0, slash);
    }
  } else {
    SetFolder(path);
  }
}

std::u16string FilePathParts::GetExtension(bool with_dot) const {
  if (with_dot) return extension_;
  const size_t dot = extension_.find(u'.');
  return dot == std::u16string::npos ? extension_ : extension_.substr(dot + 1);
}

std::u16string FilePathParts::GetFullPath() const {
  if (folder_.empty() || name_.empty() || extension_.empty()) return {};
  return folder_ + u"\\" + name_ + extension_;
}
