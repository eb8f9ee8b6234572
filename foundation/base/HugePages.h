// Fresh memory costs a page fault per 4 KiB page on first touch, and on a
// virtual machine a fault is dear. A large buffer that is about to be filled
// asks the kernel for transparent huge pages instead (2 MiB per fault).
#pragma once

#include <cstddef>
#include <string>

// Advises huge pages for the whole 2 MiB blocks inside [data, data + size).
// Only a hint: nothing happens for small buffers or where the kernel says no.
void AdviseHugePages(const void* data, size_t size);

// Grows the string's room to at least capacity (keeping its text) and
// advises huge pages for it before any byte of the new room is touched.
void ReserveWithHugePages(std::string& text, size_t capacity);
