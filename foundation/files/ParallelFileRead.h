// A whole file read into memory by several threads at once, each reading
// its own piece: on a virtual machine fresh memory is slow to touch, and
// touching it from many cores at once is several times faster.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class ParallelFileRead {
 public:
  // False when the file cannot be opened or read whole (it changed size).
  bool Read(const std::u16string& path);
  std::string_view Bytes() const { return std::string_view(data_.get(), size_); }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
};
