// A workbook file read at any offset: the zip library reads the package
// through it as the parts are inflated, so the file is never held whole.
// The caller opens the file (through Win32); no Win32 here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xlsx {

class PackageFile {
 public:
  virtual ~PackageFile() = default;
  virtual uint64_t Size() const = 0;
  // Up to size bytes from offset into out; the count read, short only at
  // the end of the file, 0 on an error.
  virtual size_t ReadAt(uint64_t offset, char* out, size_t size) const = 0;
};

}  // namespace xlsx
