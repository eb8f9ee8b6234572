#include "foundation/text/StringHelpers.h"

#include <windows.h>
// Wine's bcrypt.h has no C++ linkage block of its own.
extern "C" {
#include <bcrypt.h>
}

#include "foundation/base/Check.h"
#include "platform/core/Seams.h"
#include "foundation/text/StringConvert.h"

namespace {

uint32_t RandomWord() {
  uint32_t value = 0;
  // Without a working random source there is no safe nonce to hand out.
  ZAVRO_CHECK(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value,
                              BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0);
  return value;
}

}  // namespace

uint32_t RandomNumber(uint32_t range) {
  if (range == 0) return RandomWord();
  // Values in the last, incomplete run of range would favour small results.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % range;
  for (;;) {
    const uint32_t value = RandomWord();
    if (value < limit) return value % range;
  }
}

std::u16string ChangeCase(std::u16string_view text, bool to_lower) {
  std::u16string out(text);
  if (out.empty()) return out;
  if (to_lower) {
    CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
  } else {
    CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
  }
  return out;
}

std::string ChangeCaseA(std::string_view text, bool to_lower) {
  std::string out(text);
  if (out.empty()) return out;
  if (to_lower) {
    CharLowerBuffA(out.data(), static_cast<DWORD>(out.size()));
  } else {
    CharUpperBuffA(out.data(), static_cast<DWORD>(out.size()));
  }
  return out;
}

namespace string_helpers_detail {

int ShowFormattedMessageBox(void* owner, const std::u16string& text, std::u16string_view caption, unsigned style) {
  return seams::ShowMessageBox(static_cast<HWND>(owner), text, std::u16string(caption), style);
}

}  // namespace string_helpers_detail
