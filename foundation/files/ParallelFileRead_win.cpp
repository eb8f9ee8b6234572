/*
 * Splits a file into pieces that parallel workers read into one shared buffer, and publishes the
 * buffer only when every piece arrived in full.
 */
#include "foundation/files/ParallelFileRead.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "foundation/base/HugePages.h"
#include "foundation/base/ParallelTasks.h"
#include "foundation/files/RandomAccessFile.h"

bool ParallelFileRead::Read(const std::u16string& path) {
  // Cleared first, so after a failed Read, Bytes() is empty instead of showing the previous file.
  data_.reset();
  size_ = 0;
  RandomAccessFile file;
  if (!file.Open(path)) return false;
  if (file.Size() > SIZE_MAX / 2) return false;
  const auto size = static_cast<size_t>(file.Size());
  if (size == 0) return true;
  // Left uninitialised: every byte is read into.
  std::unique_ptr<char[]> data(new char[size]);
  AdviseHugePages(data.get(), size);
  constexpr size_t kPiece = size_t{4} << 20;
  // Rounded up to cover a short last piece: 5 MiB gives 2 pieces, of 4 and 1 MiB. The pieces never
  // overlap, so the workers need no lock.
  const size_t pieces = (size + kPiece - 1) / kPiece;
  std::atomic<bool> whole{true};
  RunParallel(pieces, ParallelWorkerCount(), [&](size_t i) {
    const size_t at = i * kPiece;
    const size_t want = std::min(kPiece, size - at);
    if (file.ReadAt(at, data.get() + at, want) != want) whole.store(false);
  });
  if (!whole.load()) return false;
  data_ = std::move(data);
  size_ = size;
  return true;
}
