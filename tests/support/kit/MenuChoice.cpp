#include "tests/support/kit/MenuChoice.h"

namespace uitest {

namespace {

UINT g_itemId = 0;
bool g_clicked = false;
int g_ticks = 0;

// The menu's own loop runs thread timers; the click goes in as the mouse's
// messages in screen coordinates, which is how the loop reads them.
void CALLBACK ClickItem(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND menuWnd = FindWindowW(u"#32768", nullptr);
  if (++g_ticks > 50) {
    KillTimer(nullptr, timer);
    EndMenu();
    return;
  }
  if (!menuWnd || !IsWindowVisible(menuWnd) || g_clicked) return;
  const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWnd, MN_GETHMENU, 0, 0));
  if (!menu) return;
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    if (GetMenuItemID(menu, i) != g_itemId) continue;
    RECT rc{};
    if (!GetMenuItemRect(nullptr, menu, UINT(i), &rc) || IsRectEmpty(&rc)) return;
    const POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    SetCursorPos(pt.x, pt.y);
    const LPARAM at = MAKELPARAM(pt.x, pt.y);
    PostMessageW(menuWnd, WM_MOUSEMOVE, 0, at);
    PostMessageW(menuWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(menuWnd, WM_LBUTTONUP, 0, at);
    g_clicked = true;
    KillTimer(nullptr, timer);
    return;
  }
  KillTimer(nullptr, timer);
  EndMenu();
}

}  // namespace

bool ChooseInPopupMenu(const std::function<void()>& open, UINT id) {
  g_itemId = id;
  g_clicked = false;
  g_ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, &ClickItem);
  open();
  KillTimer(nullptr, timer);
  return g_clicked;
}

}  // namespace uitest
