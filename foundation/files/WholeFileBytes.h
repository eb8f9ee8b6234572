// A whole file's bytes in memory. A file on a fixed disk that nobody holds
// open for writing is mapped, opened so that nobody can write it while the
// bytes are held: its pages are the system's cached ones, so nothing is
// copied and no fresh memory is touched (slow on a virtual machine). Any
// other file is read, by several threads at once, each its own piece:
// touching fresh memory from many cores at once is several times faster.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class WholeFileBytes {
 public:
  WholeFileBytes() = default;
  ~WholeFileBytes() { Release(); }
  WholeFileBytes(const WholeFileBytes&) = delete;
  WholeFileBytes& operator=(const WholeFileBytes&) = delete;
  WholeFileBytes(WholeFileBytes&& other) noexcept { *this = std::move(other); }
  // Lets go of the bytes held before (and of the file, when mapped).
  WholeFileBytes& operator=(WholeFileBytes&& other) noexcept;

  // False when the file cannot be opened or read whole (it changed size).
  bool Read(const std::u16string& path);
  std::string_view Bytes() const { return std::string_view(data_ ? data_.get() : view_, size_); }

 private:
  bool Map(const std::u16string& path);
  bool ReadInPieces(const std::u16string& path);
  void Release();

  std::unique_ptr<char[]> data_;  // the bytes read
  const char* view_ = nullptr;    // or the mapped view
  void* file_ = nullptr;          // held with the view: nobody may write the file meanwhile
  size_t size_ = 0;
};
