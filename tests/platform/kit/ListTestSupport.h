// What the list view tests share: a focusable widget that writes down the
// focus and characters it receives ("set a1" = widget a of row 1), and
// input helpers for a real host window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SItemPanel.h"
#include "tests/support/WinTestUtil.h"

namespace kittest {

class SFocusProbe : public kit::SWindow {
  KIT_CLASS_NAME(SFocusProbe, kit::SWindow, u"focusprobe")
 public:
  SFocusProbe() {
    focusable_ = true;
    clickable_ = true;
  }
  static std::vector<std::u16string>& Log() {
    static auto* log = new std::vector<std::u16string>();
    return *log;
  }

 protected:
  void OnSetFocus() override { Log().push_back(u"set " + Tag()); }
  void OnKillFocus() override { Log().push_back(u"kill " + Tag()); }
  void OnChar(UINT ch, UINT, UINT) override { Log().push_back(u"char " + Tag() + char16_t(ch)); }

 private:
  std::u16string Tag() const {
    kit::SWindow* w = GetParent();
    while (w && !kit::sobj_cast<kit::SItemPanel>(w)) w = w->GetParent();
    auto* panel = kit::sobj_cast<kit::SItemPanel>(w);
    int row = panel ? int(panel->GetItemIndex()) : -1;
    return GetName() + (row >= 0 ? std::u16string(1, char16_t(u'0' + row % 10)) : u"?");
  }
};

inline void PostMouse(HWND hwnd, UINT msg, WPARAM keys, POINT pt) {
  PostMessageW(hwnd, msg, keys, MAKELPARAM(pt.x, pt.y));
}

inline void ClickAt(HWND hwnd, POINT pt, WPARAM keys = 0) {
  PostMouse(hwnd, WM_MOUSEMOVE, keys, pt);
  PostMouse(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, pt);
  PostMouse(hwnd, WM_LBUTTONUP, keys, pt);
  testsupport::PumpPending();
}

// A key press as the window receives it; with shift the thread's key state
// shows Shift held, as it would be while the user holds it.
inline void PressKey(HWND hwnd, UINT vk, bool shift = false) {
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE saved = keys[VK_SHIFT];
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  PostMessageW(hwnd, WM_KEYDOWN, vk, 1);
  PostMessageW(hwnd, WM_KEYUP, vk, LPARAM(0xC0000001));
  testsupport::PumpPending();
  keys[VK_SHIFT] = saved;
  SetKeyboardState(keys);
}

inline void TypeChar(HWND hwnd, char16_t ch) {
  PostMessageW(hwnd, WM_CHAR, ch, 1);
  testsupport::PumpPending();
}

}  // namespace kittest
