#include "foundation/files/WholeFileBytes.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/base/ParallelTasks.h"
#include "foundation/files/RandomAccessFile.h"

namespace {

// A view of a file elsewhere faults when the network or the stick goes
// away mid-read, and a fault there is no error a read could report.
bool OnFixedDisk(const std::u16string& path) {
  WCHAR volume[MAX_PATH + 1];
  return GetVolumePathNameW(path.c_str(), volume, MAX_PATH + 1) && GetDriveTypeW(volume) == DRIVE_FIXED;
}

}  // namespace

WholeFileBytes& WholeFileBytes::operator=(WholeFileBytes&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::move(other.data_);
    view_ = std::exchange(other.view_, nullptr);
    file_ = std::exchange(other.file_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void WholeFileBytes::Release() {
  data_.reset();
  if (view_) UnmapViewOfFile(view_);
  if (file_) CloseHandle(file_);
  view_ = nullptr;
  file_ = nullptr;
  size_ = 0;
}

bool WholeFileBytes::Read(const std::u16string& path) {
  Release();
  if (path.empty()) return false;
  return Map(path) || ReadInPieces(path);
}

bool WholeFileBytes::Map(const std::u16string& path) {
  if (!OnFixedDisk(path)) return false;
  // Sharing reads only: the open fails while anyone holds the file open for
  // writing, and nobody can open it so while the view is held, so the bytes
  // stay as they were opened.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  HANDLE mapping = nullptr;
  // An empty file cannot be mapped; it is read below.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && static_cast<uint64_t>(size.QuadPart) <= SIZE_MAX / 2)
    mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  // The view holds what it maps without the mapping's handle.
  if (mapping) CloseHandle(mapping);
  if (!view) {
    CloseHandle(file);
    return false;
  }
  view_ = static_cast<const char*>(view);
  file_ = file;
  size_ = static_cast<size_t>(size.QuadPart);
  return true;
}

bool WholeFileBytes::ReadInPieces(const std::u16string& path) {
  RandomAccessFile file;
  if (!file.Open(path)) return false;
  if (file.Size() > SIZE_MAX / 2) return false;
  const auto size = static_cast<size_t>(file.Size());
  if (size == 0) return true;
  // Each piece is cleared by the thread that reads it, just before.
  std::unique_ptr<char[]> data(new char[size]);
  constexpr size_t kPiece = size_t{2} << 20;
  const size_t pieces = (size + kPiece - 1) / kPiece;
  std::atomic<bool> whole{true};
  RunParallel(pieces, ParallelWorkerCount(), [&](size_t i) {
    const size_t at = i * kPiece;
    const size_t want = std::min(kPiece, size - at);
    // Memory a read faults in costs several times what a write from here
    // does (and huge pages cost a compaction when memory is fragmented).
    std::memset(data.get() + at, 0, want);
    if (file.ReadAt(at, data.get() + at, want) != want) whole.store(false);
  });
  if (!whole.load()) return false;
  data_ = std::move(data);
  size_ = size;
  return true;
}
