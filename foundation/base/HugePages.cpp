/*
 * Advises huge pages for the whole blocks inside a buffer, leaving out its ragged ends, which may
 * share a block with other memory.
 */
#include "foundation/base/HugePages.h"

#include <cstdint>

#include "platform/core/LinuxHeadersBegin.h"
#include <sys/mman.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace {
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
}  // namespace

void AdviseHugePages(const void* data, size_t size) {
#ifdef MADV_HUGEPAGE
  if (size < 2 * kHugePage) return;
  const auto start = reinterpret_cast<uintptr_t>(data);
  // Start rounds up and end rounds down: 5 MiB starting at address 1 MiB gives 2 to 6 MiB, two
  // blocks.
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t last = (start + size) & ~(kHugePage - 1);
  if (last <= first) return;
  // A hint only: a kernel without huge pages refuses it and nothing changes.
  (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

void ReserveWithHugePages(std::string& text, size_t capacity) {
  if (text.capacity() >= capacity) return;
  text.reserve(capacity);
  // Capacity rather than size, since the new room lies past the text.
  AdviseHugePages(text.data(), text.capacity());
}
