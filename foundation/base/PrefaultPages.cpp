/*
 * Shrinks a byte range to its whole pages and has the kernel fault them in with one madvise call,
 * whose result is ignored.
 */
#include "foundation/base/PrefaultPages.h"

#include <cstdint>

#include "platform/core/LinuxHeadersBegin.h"
#include <sys/mman.h>
#include "platform/core/LinuxHeadersEnd.h"

void PrefaultPages(void* begin, size_t size) {
  constexpr uintptr_t kPage = 4096;
  // The start rounds up and the end down: address 4100 with size 8192 gives 8192 to 12288, one
  // page.
  const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + size) & ~(kPage - 1);
  // Linux 5.14 on; an older kernel refuses it and nothing changes.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}
