/*
 * Reads byte ranges through one Win32 handle, which Open acquires along with the size and the
 * destructor closes.
 */
#include "foundation/files/RandomAccessFile.h"

#include <windows.h>

#include <algorithm>

RandomAccessFile::~RandomAccessFile() {
  if (handle_) CloseHandle(handle_);
}

bool RandomAccessFile::Open(const std::u16string& path) {
  // A second Open on an open object is refused, since replacing handle_ would leak it.
  if (handle_ || path.empty()) return false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
    CloseHandle(file);
    return false;
  }
  handle_ = file;
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

size_t RandomAccessFile::ReadAt(uint64_t offset, char* out, size_t size) const {
  if (!handle_) return 0;
  size_t total = 0;
  while (total < size) {
    // The offset in OVERLAPPED makes each read stand alone (a pread).
    OVERLAPPED at{};
    const uint64_t where = offset + total;
    // Splits the 64-bit offset: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    // ReadFile counts in a DWORD, so larger requests go in pieces of at most 1 GiB.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(size - total, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_, out + total, want, &got, &at)) {
      // End of file keeps the bytes gathered so far; other errors discard the count.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return 0;
    }
    if (got == 0) break;
    total += got;
  }
  return total;
}
