// CLoadFile: the bytes of a local file, read whole, for pictures shown from
// a path. Local sources may be written as "file:///" URLs.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/base/UniteBase.h"

class CLoadFile : public CUniteBase {
 public:
  // Larger files are refused rather than read into memory.
  static constexpr size_t kDefaultMaxBytes = size_t(64) << 20;

  explicit CLoadFile(size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

  // Reads the whole file. On failure the bytes are emptied and the error
  // text says why; an empty file is a failure (nothing to show).
  bool Load(const std::u16string& path);
  const std::string& GetData() const { return data_; }
  size_t GetSize() const { return data_.size(); }
  // Hands the bytes over, leaving this object empty.
  std::string TakeData() { return std::move(data_); }

 private:
  size_t maxBytes_;
  std::string data_;
};

// True for text that starts with "file:///" in any case.
bool IsFileUrl(std::u16string_view source);
// The local path of a "file:///" URL: the prefix is removed once, percent
// escapes are decoded as UTF-8 and forward slashes become backslashes.
// False for an escape that decodes to a NUL or to bytes that are not UTF-8.
bool FileUrlToPath(std::u16string_view url, std::u16string& path);
