// A path split into folder (no trailing "\"), base name and extension (with
// its dot); the conversion runs keep their output folders in it.
#pragma once

#include <string>

class FilePathParts {
 public:
  void SetPath(const std::u16string& path);
  const std::u16string& GetFolder() const { return folder_; }
  void SetFolder(const std::u16string& folder);
  void SetBaseName(const std::u16string& name) { name_ = name; }
  void SetExtension(const std::u16string& extension) { extension_ = extension; }
  std::u16string GetFileName(bool with_extension) const { return with_extension ? name_ + extension_ : name_; }
  std::u16string GetExtension(bool with_dot) const;
  // Empty when any part is.
  std::u16string GetFullPath() const;

 private:
  std::u16string folder_;
  std::u16string name_;
  std::u16string extension_;
};
