/*
 * Copies parts of the screen into opaque bitmaps and acts on real popup menus while they are open.
 * A popup menu keeps its opener blocked, so the work on it happens in timer callbacks. These take
 * their inputs from file-level globals and leave their results there; the public menu functions
 * set the globals before open runs and collect them afterwards. Because of that shared state, only
 * one menu call may be in progress at a time.
 */
#include "tests/support/kit/ScreenCapture.h"

#include <algorithm>
#include <cstdint>

#include "tests/support/kit/UiDriver.h"

kit::SBitmapPtr CaptureScreenRect(RECT rc) {
  // Wine's screen copy fails as a whole for a rectangle that leaves the screen.
  rc.left = std::max<LONG>(rc.left, 0);
  rc.top = std::max<LONG>(rc.top, 0);
  rc.right = std::min<LONG>(rc.right, GetSystemMetrics(SM_CXSCREEN));
  rc.bottom = std::min<LONG>(rc.bottom, GetSystemMetrics(SM_CYSCREEN));
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // A rectangle wholly off the screen comes out of the clipping with zero or negative size and
  // ends here.
  if (w <= 0 || h <= 0) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  // The negative height makes the rows run top-down, so row 0 is the top one and the stride is w *
  // 4.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  kit::SBitmapPtr out;
  if (dib) {
    HGDIOBJ old = SelectObject(mem, dib);
    if (BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY)) {
      // GDI may batch the copy; it has to be finished before the pixels are touched directly.
      GdiFlush();
      auto* px = static_cast<uint32_t*>(bits);
      for (int i = 0; i < w * h; ++i) px[i] |= 0xff000000u;  // the screen is opaque
      out = kit::SBitmap::FromStraight(w, h, bits, w * 4);
    }
    // A bitmap cannot be deleted while it is still selected into a device context.
    SelectObject(mem, old);
    DeleteObject(dib);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return out;
}

namespace {

kit::SBitmapPtr g_menuShot;
HWND g_menuAround = nullptr;

void CALLBACK ShootMenu(HWND, UINT, UINT_PTR id, DWORD) {
  const HWND menu = FindWindowW(u"#32768", nullptr);
  // The timer is left running, so the next tick looks again.
  if (!menu || !IsWindowVisible(menu)) return;
  RECT rc{}, around{};
  GetWindowRect(menu, &rc);
  if (g_menuAround && IsWindowVisible(g_menuAround) && GetWindowRect(g_menuAround, &around)) UnionRect(&rc, &rc, &around);
  g_menuShot = CaptureScreenRect(rc);
  // A failed capture also leaves the menu open for another try, until GiveUpOnMenu closes it.
  if (!g_menuShot) return;
  KillTimer(nullptr, id);
  EndMenu();
}

void CALLBACK GiveUpOnMenu(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EndMenu();
}

// Runs open with onMenu called every 200 ms (thread timers keep firing
// inside the menu's own loop) and a menu still open after 5 s closed.
void RunWithMenuTimers(const std::function<void()>& open, TIMERPROC onMenu) {
  UINT_PTR every = SetTimer(nullptr, 0, 200, onMenu);
  UINT_PTR giveUp = SetTimer(nullptr, 0, 5000, &GiveUpOnMenu);
  open();
  // open can return before either timer has fired, and a timer left behind would act on a later
  // menu.
  KillTimer(nullptr, every);
  KillTimer(nullptr, giveUp);
}

UINT g_chooseId = 0;
bool g_chose = false;
std::vector<UINT>* g_chooseIds = nullptr;
kit::SBitmapPtr* g_chooseShot = nullptr;

void CALLBACK ChooseInMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND menu = FindWindowW(u"#32768", nullptr);
  if (!menu || !IsWindowVisible(menu)) return;
  HMENU hmenu = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
  if (!hmenu) return;
  // Stopped before the click, or another tick could click a second time.
  KillTimer(nullptr, timer);
  RECT whole{};
  GetWindowRect(menu, &whole);
  if (g_chooseShot) *g_chooseShot = CaptureScreenRect(whole);
  if (g_chooseIds)
    for (int i = 0, n = GetMenuItemCount(hmenu); i < n; ++i) g_chooseIds->push_back(GetMenuItemID(hmenu, i));
  for (int i = 0, n = GetMenuItemCount(hmenu); i < n; ++i) {
    RECT item{};
    // Id 0 matches no item, so the loop runs out and the menu is closed below.
    if (!g_chooseId || GetMenuItemID(hmenu, i) != g_chooseId || !GetMenuItemRect(menu, hmenu, UINT(i), &item)) continue;
    uitest::SystemClickAt(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    g_chose = true;
    return;
  }
  EndMenu();
}
}  // namespace

kit::SBitmapPtr CaptureWindowFromScreen(HWND window) {
  if (!window || !IsWindowVisible(window)) return nullptr;
  RECT rc{};
  GetWindowRect(window, &rc);
  return CaptureScreenRect(rc);
}

kit::SBitmapPtr CaptureMenuOpenedBy(const std::function<void()>& open, HWND around) {
  g_menuShot = nullptr;
  g_menuAround = around;
  RunWithMenuTimers(open, &ShootMenu);
  kit::SBitmapPtr shot = std::move(g_menuShot);
  g_menuShot = nullptr;
  g_menuAround = nullptr;
  return shot;
}

bool ChooseInMenuOpenedBy(const std::function<void()>& open, UINT id, std::vector<UINT>* ids,
                          kit::SBitmapPtr* shot) {
  g_chooseId = id;
  g_chose = false;
  g_chooseIds = ids;
  g_chooseShot = shot;
  // ids and shot are borrowed only while open runs; ids is appended to, not cleared.
  RunWithMenuTimers(open, &ChooseInMenu);
  g_chooseShot = nullptr;
  g_chooseIds = nullptr;
  return g_chose;
}
