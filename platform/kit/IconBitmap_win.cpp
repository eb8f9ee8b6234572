/*
 * Turns Windows icons into kit bitmaps. An icon is loaded from the module, its colour bitmap is
 * read as 32-bit pixels, and missing alpha is rebuilt from the icon's mask. The loaded handle is
 * temporary and is destroyed once its pixels have been read.
 */
#include "platform/kit/IconBitmap.h"

#include <algorithm>
#include <vector>

namespace kit {

namespace {
// GDI converts any source depth, so a one-bit mask arrives as black and white pixels. True only
// when all h rows were read.
bool ReadDib32(HDC dc, HBITMAP bmp, int w, int h, std::vector<uint32_t>& out) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  out.assign(size_t(w) * h, 0);
  return GetDIBits(dc, bmp, 0, UINT(h), out.data(), &bi, DIB_RGB_COLORS) == h;
}
}  // namespace

HICON LoadIconHandle(HINSTANCE module, const std::u16string& name, int size) {
  if (name.empty()) return nullptr;
  // Size 0 needs LR_DEFAULTSIZE; without it LoadImage would take the resource's own size.
  return static_cast<HICON>(LoadImageW(module, name.c_str(), IMAGE_ICON, size, size, size > 0 ? 0 : LR_DEFAULTSIZE));
}

SBitmapPtr LoadIconBitmap(HINSTANCE module, const std::u16string& name, int size) {
  HICON icon = LoadIconHandle(module, name, size);
  if (!icon) return nullptr;
  SBitmapPtr out = BitmapFromIcon(icon);
  DestroyIcon(icon);
  return out;
}

SBitmapPtr BitmapFromIcon(HICON icon) {
  if (!icon) return nullptr;
  ICONINFO info{};
  SBitmapPtr out;
  // A black and white icon has no colour bitmap and yields null.
  if (GetIconInfo(icon, &info) && info.hbmColor) {
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof(bm), &bm);
    int w = bm.bmWidth, h = bm.bmHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<uint32_t> color, mask;
    if (w > 0 && h > 0 && ReadDib32(dc, info.hbmColor, w, h, color)) {
      // Icons without an alpha channel take their transparency from the mask.
      bool hasAlpha = std::any_of(color.begin(), color.end(), [](uint32_t p) { return (p >> 24) != 0; });
      if (!hasAlpha && info.hbmMask && ReadDib32(dc, info.hbmMask, w, h, mask))
        for (size_t i = 0; i < color.size(); ++i)
          color[i] = (color[i] & 0x00ffffff) | ((mask[i] & 0x00ffffff) ? 0 : 0xff000000u);
      else if (!hasAlpha)
        for (auto& p : color) p |= 0xff000000u;
      out = SBitmap::FromStraight(w, h, color.data(), w * 4);
    }
    DeleteDC(dc);
  }
  // GetIconInfo hands over copies of both bitmaps, which the caller must delete.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return out;
}

}  // namespace kit
