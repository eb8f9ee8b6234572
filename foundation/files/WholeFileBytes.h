// A whole file's bytes in memory, read by several threads at once, each its
// own piece: touching fresh memory from many cores at once is several times
// faster. The file is never mapped: under Wine a Unix program may shorten a
// file whatever the sharing asked, and a view's pages past the new end then
// fault on every touch, a fault no read could report.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class WholeFileBytes {
 public:
  WholeFileBytes() = default;
  WholeFileBytes(const WholeFileBytes&) = delete;
  WholeFileBytes& operator=(const WholeFileBytes&) = delete;
  WholeFileBytes(WholeFileBytes&& other) noexcept = default;
  // Lets go of the bytes held before.
  WholeFileBytes& operator=(WholeFileBytes&& other) noexcept = default;

  // False when the file cannot be opened or read whole (it changed size).
  bool Read(const std::u16string& path);
  std::string_view Bytes() const { return std::string_view(data_.get(), data_ ? size_ : 0); }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
};
