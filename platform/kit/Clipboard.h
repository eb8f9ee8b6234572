// Text on the system clipboard, for the kit's edit.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kit {

// Puts the text on the clipboard as CF_UNICODETEXT; false when the clipboard
// stays busy or memory runs out.
bool SetClipboardText(HWND owner, std::u16string_view text);
// The clipboard's text; false when it holds none or stays busy.
bool GetClipboardText(HWND owner, std::u16string& out);

}  // namespace kit
