/*
 * Moves UTF-16 text to and from the system clipboard, waiting briefly when another program has it
 * open.
 */
#include "platform/kit/Clipboard.h"

#include <cstring>

namespace kit {

namespace {
// Another program may hold the clipboard for a moment.
bool OpenClipboardRetry(HWND owner) {
  // Ten tries with 10 ms sleeps block the caller for roughly 100 ms when the clipboard stays busy.
  for (int i = 0; i < 10; ++i) {
    if (OpenClipboard(owner)) return true;
    Sleep(10);
  }
  return false;
}
}  // namespace

bool SetClipboardText(HWND owner, std::u16string_view text) {
  // The block is filled before the clipboard is opened, so it is held only briefly. The extra unit
  // is the terminator: three characters take 8 bytes.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (!mem) return false;
  auto* dst = static_cast<char16_t*>(GlobalLock(mem));
  if (!dst) {
    GlobalFree(mem);
    return false;
  }
  std::memcpy(dst, text.data(), text.size() * sizeof(char16_t));
  dst[text.size()] = 0;
  GlobalUnlock(mem);
  if (!OpenClipboardRetry(owner)) {
    GlobalFree(mem);
    return false;
  }
  EmptyClipboard();
  bool ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
  CloseClipboard();
  if (!ok) GlobalFree(mem);  // the clipboard owns it only on success
  return ok;
}

bool GetClipboardText(HWND owner, std::u16string& out) {
  out.clear();
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardRetry(owner)) return false;
  bool ok = false;
  // The handle still belongs to the clipboard, so it is copied before CloseClipboard and not freed
  // here.
  if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* src = static_cast<const char16_t*>(GlobalLock(mem))) {
      // Up to the terminator, never past the block.
      size_t cap = GlobalSize(mem) / sizeof(char16_t), n = 0;
      while (n < cap && src[n]) ++n;
      out.assign(src, n);
      GlobalUnlock(mem);
      ok = true;
    }
  }
  CloseClipboard();
  return ok;
}

}  // namespace kit
