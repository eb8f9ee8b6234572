// A file opened for reading at any offset, by several threads at once: each
// read names its own offset, so no file position is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class RandomAccessFile {
 public:
  RandomAccessFile() = default;
  ~RandomAccessFile();
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;

  // False when the file cannot be opened or its size read.
  bool Open(const std::u16string& path);
  bool IsOpen() const { return handle_ != nullptr; }
  // The size when it was opened.
  uint64_t Size() const { return size_; }
  // Up to size bytes from offset into out; the count read, short at the end
  // of the file and 0 on an error.
  size_t ReadAt(uint64_t offset, char* out, size_t size) const;

 private:
  void* handle_ = nullptr;
  uint64_t size_ = 0;
};
