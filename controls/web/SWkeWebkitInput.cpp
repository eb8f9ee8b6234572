// The web view's painting, cursor and input: window pixels times the factor
// are the engine's pixels.
#include <cmath>

#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"

namespace {

constexpr WPARAM kMoveByCaption = 61458;  // SC_MOVE | HTCAPTION

// The engine's cursor types and the system cursors shown for them.
const char16_t* CursorFor(int type) {
  // Windows takes a system cursor's number in place of a name pointer, so the returned value must
  // never be read as a string.
  auto id = [](int n) { return reinterpret_cast<const char16_t*>(uintptr_t(n)); };
  switch (type) {
    case 1: return id(32515);
    case 2: return id(32649);
    case 3: return id(32513);
    case 4: return id(32514);
    case 5: return id(32651);
    case 6: case 13: case 15: case 19: return id(32644);
    case 7: case 10: case 14: case 18: return id(32645);
    case 8: case 12: case 16: return id(32643);
    case 9: case 11: case 17: return id(32642);
    case 29: return id(32646);
    default: return id(32512);
  }
}

UINT KeyFlags(LPARAM lp) {
  UINT flags = 0;
  // In a key message bit 30 says that the key was down before and bit 24 marks an extended key; an
  // lParam of 0x40000000 gives WKE_REPEAT alone.
  if (lp & (LPARAM(1) << 30)) flags |= WKE_REPEAT;
  if (lp & (LPARAM(1) << 24)) flags |= WKE_EXTENDED;
  return flags;
}

// The pixels of the engine's view bitmap (premultiplied), copied by GDI into
// a top-down bitmap of ours, whatever way the engine's bitmap holds its rows.
kit::SBitmapPtr ViewPixels(HDC dc) {
  HGDIOBJ bitmap = dc ? GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
  BITMAP bm{};
  // No DC, no bitmap or an empty one gives null, and OnPaint then leaves just the background.
  if (!bitmap || GetObjectW(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0)
    return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = bm.bmWidth;
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC copyDc = copy ? CreateCompatibleDC(nullptr) : nullptr;
  kit::SBitmapPtr out;
  if (copyDc) {
    HGDIOBJ old = SelectObject(copyDc, copy);
    if (BitBlt(copyDc, 0, 0, bm.bmWidth, bm.bmHeight, dc, 0, 0, SRCCOPY)) {
      // GDI may batch its drawing; the flush makes sure the copy is finished before the bits are
      // read directly.
      GdiFlush();
      // At 32 bits a pixel the rows need no padding, so 100 pixels take 400 bytes. This must
      // happen before copy is deleted, which frees bits.
      out = kit::SBitmap::FromPremultiplied(bm.bmWidth, bm.bmHeight, bits, bm.bmWidth * 4);
    }
    // Our bitmap is taken out of the DC first, because GDI does not delete a bitmap that is still
    // selected.
    SelectObject(copyDc, old);
    DeleteDC(copyDc);
  }
  if (copy) DeleteObject(copy);
  return out;
}

}  // namespace

void SWkeWebkit::OnPaint(kit::IRenderTarget* rt) {
  PaintBackground(rt);
  const WkeApi* api = GetWkeApi();
  if (!view_ || !api) return;
  FitEngineSize();  // a layout the element was not told of (its scale changed)
  kit::CRect client = GetClientRect();
  // Keeps the page inside the rounded corners; each path from here on must reach PopClip.
  rt->PushClipRoundRect(client, POINT{corner_, corner_});
  kit::CRect area = client;  // the kit paints whole elements: the clip box is the client
  double f = Factor();
  SIZE source{LONG(area.Width() * f), LONG(area.Height() * f)};
  kit::SBitmapPtr pixels = ViewPixels(api->wkeGetViewDC(view_));
  if (pixels && source.cx > 0 && source.cy > 0) {
    // The source point is scaled like the size, in every branch.
    kit::CRect src(LONG((area.left - client.left) * f), LONG((area.top - client.top) * f), 0, 0);
    src.right = src.left + source.cx;
    src.bottom = src.top + source.cy;
    // The factor is compared in whole percent: 1.004 counts as unscaled and uses the nearest
    // pixel, while 1.5 is smoothed.
    bool same = int(f * 100) == 100;
    rt->DrawBitmap(area, *pixels, src, kit::BitmapMode::kStretch,
                   same ? kit::BitmapFilter::kNearest : kit::BitmapFilter::kLinear, alpha_);
  }
  rt->PopClip();
}

const char16_t* SWkeWebkit::GetCursorId() const {
  const WkeApi* api = GetWkeApi();
  if (!view_ || !api) return nullptr;
  return CursorFor(api->wkeGetCursorInfoType(view_));
}

POINT SWkeWebkit::EnginePoint(LPARAM lp) const {
  kit::CRect rc = GetWindowRect();
  double f = Factor();
  // A mouse x of 130 in an element at 100 with factor 1.5 gives 45. The cast to short keeps the
  // sign, since a captured mouse can lie left of or above the window: 0xFFFB is -5, not 65531.
  return POINT{LONG((short(LOWORD(lp)) - rc.left) * f), LONG((short(HIWORD(lp)) - rc.top) * f)};
}

// Uses the view and the engine's functions without testing them; ProcessSwndMessage has done so
// before it calls here.
bool SWkeWebkit::OnMouse(UINT msg, WPARAM wp, LPARAM lp) {
  const WkeApi* api = GetWkeApi();
  POINT pt = EnginePoint(lp);
  UINT flags = UINT(wp) & (MK_CONTROL | MK_SHIFT | MK_LBUTTON | MK_MBUTTON | MK_RBUTTON);
  kit::ISwndContainer* c = GetContainer();
  if (msg == WM_LBUTTONDOWN) {
    // The strip at the top drags the host window (window-relative y).
    int relativeY = short(HIWORD(lp)) - GetWindowRect().top;
    int strip = captionHeight_.ToPixels(GetScale());
    // The lower edge belongs to the strip: a height of 30 takes y from 0 to 30. A height of 0
    // turns dragging off.
    if (strip > 0 && relativeY <= strip) {
      // SendMessageW returns only after the window's move has ended, so dragging_ is true
      // throughout it and a button release arriving meanwhile is swallowed below. This branch
      // takes no capture, which would compete with the move.
      dragging_ = true;
      api->wkeFireMouseEvent(view_, msg, pt.x, pt.y, flags);
      if (c && c->GetHostHwnd()) SendMessageW(c->GetHostHwnd(), WM_SYSCOMMAND, kMoveByCaption, 0);
      SetFocus();
      dragging_ = false;
      return true;
    }
  }
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus();
      // With the capture the element still gets the release when the mouse has left it, so the
      // page does not believe the button is held.
      SetCapture();
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (dragging_) return true;
      ReleaseCapture();
      break;
    default: break;
  }
  api->wkeFireMouseEvent(view_, msg, pt.x, pt.y, flags);
  return true;
}

bool SWkeWebkit::OnWheel(WPARAM wp, LPARAM lp) {
  POINT pt = EnginePoint(lp);
  UINT flags = LOWORD(wp) & (MK_CONTROL | MK_SHIFT | MK_LBUTTON | MK_MBUTTON | MK_RBUTTON);
  // The wheel distance is signed: -120 is one notch towards the user, and without the cast it
  // would read as 65416.
  return GetWkeApi()->wkeFireMouseWheelEvent(view_, pt.x, pt.y, short(HIWORD(wp)), flags);
}

bool SWkeWebkit::OnImeResult(const std::u16string& text) {
  const WkeApi* api = GetWkeApi();
  if (!view_ || !api) return false;
  // Sent one UTF-16 unit at a time, so a character outside the basic plane arrives as two key
  // presses.
  for (char16_t c : text) api->wkeFireKeyPressEvent(view_, c, 0, false);
  return true;
}

bool SWkeWebkit::GetImeCaretRect(kit::CRect& rc) const {
  const WkeApi* api = GetWkeApi();
  if (!view_ || !api) return false;
  wkeRect caret = api->wkeGetCaret(view_);
  double f = Factor();
  kit::CRect client = GetClientRect();
  // The reverse of EnginePoint: a caret x of 45 at factor 1.5 with the client at 100 gives 130.
  // The far edges are scaled from the sum of position and size, so rounding is not added up.
  rc = kit::CRect(client.left + LONG(caret.x / f), client.top + LONG(caret.y / f),
                  client.left + LONG((caret.x + caret.w) / f), client.top + LONG((caret.y + caret.h) / f));
  return true;
}

BOOL SWkeWebkit::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  const WkeApi* api = GetWkeApi();
  // Answered before the view test, so it holds for an element without a view too.
  if (msg == WM_GETDLGCODE) {
    result = 0xFFFF;  // every key goes to the page
    return TRUE;
  }
  if (!view_ || !api) return SWindow::ProcessSwndMessage(msg, wp, lp, result);
  result = 0;
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return OnMouse(msg, wp, lp);
    case WM_MOUSELEAVE:
      SWindow::ProcessSwndMessage(msg, wp, lp, result);
      api->wkeMouseEvent(view_, WM_MOUSELEAVE, 0, 0, 0);
      return TRUE;
    case WM_MOUSEWHEEL:
      return OnWheel(wp, lp);
    case WM_KEYDOWN:
      // The engine's own answer is returned, so a key it does not take is reported as unhandled.
      return api->wkeFireKeyDownEvent(view_, UINT(wp), KeyFlags(lp), false);
    case WM_KEYUP:
      return api->wkeFireKeyUpEvent(view_, UINT(wp), KeyFlags(lp), false);
    case WM_CHAR:
      return api->wkeFireKeyPressEvent(view_, UINT(wp), KeyFlags(lp), false);
    case WM_SETFOCUS:
      // On gaining focus the base class goes first and the engine second; on losing it the order
      // is reversed, so the page has focus only while the element does.
      SWindow::ProcessSwndMessage(msg, wp, lp, result);
      api->wkeSetFocus(view_);
      return TRUE;
    case WM_KILLFOCUS:
      api->wkeKillFocus(view_);
      return SWindow::ProcessSwndMessage(msg, wp, lp, result);
    default:
      return SWindow::ProcessSwndMessage(msg, wp, lp, result);
  }
}
