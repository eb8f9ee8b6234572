#include "foundation/files/WholeFileBytes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

#include "foundation/base/ParallelTasks.h"
#include "foundation/base/PrefaultPages.h"
#include "foundation/files/RandomAccessFile.h"

bool WholeFileBytes::Read(const std::u16string& path) {
  data_.reset();
  size_ = 0;
  RandomAccessFile file;
  if (path.empty() || !file.Open(path)) return false;
  if (file.Size() > SIZE_MAX / 2) return false;
  const auto size = static_cast<size_t>(file.Size());
  if (size == 0) return true;
  // Each piece's pages are mapped by the thread that reads it, just before.
  std::unique_ptr<char[]> data(new char[size]);
  constexpr size_t kPiece = size_t{2} << 20;
  const size_t pieces = (size + kPiece - 1) / kPiece;
  std::atomic<bool> whole{true};
  RunParallel(pieces, ParallelWorkerCount(), [&](size_t i) {
    const size_t at = i * kPiece;
    const size_t want = std::min(kPiece, size - at);
    // Memory a read faults in costs several times what mapping it from here
    // does (and huge pages cost a compaction when memory is fragmented).
    PrefaultPages(data.get() + at, want);
    if (file.ReadAt(at, data.get() + at, want) != want) whole.store(false);
  });
  if (!whole.load()) return false;
  data_ = std::move(data);
  size_ = size;
  return true;
}
