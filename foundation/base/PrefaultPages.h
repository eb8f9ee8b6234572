// Maps the pages of a stretch of our own memory before it is first written:
// one call in place of a page fault on every page, and each fault costs
// much on a virtual machine. The bytes stay as they are, so any room a
// buffer owns may be readied this way.
#pragma once

#include <cstddef>

// The whole pages inside [begin, begin + size). Where the system cannot do
// it, the pages fault as they would have.
void PrefaultPages(void* begin, size_t size);
