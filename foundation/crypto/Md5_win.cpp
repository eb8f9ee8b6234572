#include "foundation/crypto/Md5.h"

#include <windows.h>

#include <vector>

bool Md5FileDigest(const std::u16string& path, Md5Bytes& digest) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  Md5Context context;
  std::vector<char> block(kMd5FileBlock);
  bool ok = true;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &read, nullptr)) {
      ok = false;
      break;
    }
    if (read == 0) break;
    context.Update(block.data(), read);
  }
  CloseHandle(file);
  if (ok) digest = context.Final();
  return ok;
}
