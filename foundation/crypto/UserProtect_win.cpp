#include "foundation/crypto/UserProtect.h"

#include <windows.h>
#include <wincrypt.h>

namespace {

DATA_BLOB BlobOf(const std::string& bytes) {
  return DATA_BLOB{DWORD(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// Takes the system's output block and frees it.
std::string Take(DATA_BLOB& out) {
  std::string bytes(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return bytes;
}

}  // namespace

bool ProtectForUser(const std::string& plain, std::string& sealed) {
  sealed.clear();
  if (plain.size() > MAXDWORD) return false;
  DATA_BLOB in = BlobOf(plain), out{};
  if (!CryptProtectData(&in, u"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  sealed = Take(out);
  return true;
}

bool UnprotectForUser(const std::string& sealed, std::string& plain) {
  plain.clear();
  if (sealed.empty() || sealed.size() > MAXDWORD) return false;
  DATA_BLOB in = BlobOf(sealed), out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  plain = Take(out);
  return true;
}
