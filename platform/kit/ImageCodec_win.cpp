#include "platform/kit/ImageCodec.h"

#include <objbase.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include <gdiplus.h>

namespace kit {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

bool EnsureGdiplus() {
  static int started = [] {
    GdiplusStartupInput input{};
    input.GdiplusVersion = 1;
    ULONG_PTR token = 0;
    return GdiplusStartup(&token, &input, nullptr) == Ok ? 1 : 0;
  }();
  return started != 0;
}

SBitmapPtr DecodeImageBytes(const void* data, size_t size) {
  if (!data || size == 0 || !EnsureGdiplus()) return nullptr;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!mem) return nullptr;
  std::memcpy(GlobalLock(mem), data, size);
  GlobalUnlock(mem);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(mem, TRUE, &stream))) {
    GlobalFree(mem);
    return nullptr;
  }
  GpBitmap* gp = nullptr;
  SBitmapPtr out;
  if (GdipCreateBitmapFromStream(stream, &gp) == Ok && gp) {
    UINT w = 0, h = 0;
    GdipGetImageWidth(gp, &w);
    GdipGetImageHeight(gp, &h);
    GpRect rc{0, 0, INT(w), INT(h)};
    BitmapData bd{};
    if (w && h && GdipBitmapLockBits(gp, &rc, ImageLockModeRead, PixelFormat32bppPARGB, &bd) == Ok) {
      // Rows are copied one by one: GDI+ may pad them (bd.Stride).
      out = SBitmap::FromPremultiplied(int(w), int(h), bd.Scan0, bd.Stride);
      GdipBitmapUnlockBits(gp, &bd);
    }
    GdipDisposeImage(gp);
  }
  stream->Release();
  return out;
}

bool FindImageEncoder(const std::u16string& mime, CLSID& clsid) {
  if (!EnsureGdiplus()) return false;
  UINT count = 0, bytes = 0;
  if (GdipGetImageEncodersSize(&count, &bytes) != Ok || bytes == 0) return false;
  std::vector<uint8_t> buf(bytes);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
  if (GdipGetImageEncoders(count, bytes, codecs) != Ok) return false;
  for (UINT i = 0; i < count; ++i)
    if (codecs[i].MimeType && mime == reinterpret_cast<const char16_t*>(codecs[i].MimeType)) {
      clsid = codecs[i].Clsid;
      return true;
    }
  return false;
}

bool SaveBitmapAsPng(const SBitmap& bmp, const std::u16string& path) {
  CLSID png;
  if (bmp.IsEmpty() || !FindImageEncoder(u"image/png", png)) return false;
  GpBitmap* gp = nullptr;
  if (GdipCreateBitmapFromScan0(bmp.Width(), bmp.Height(), 0, PixelFormat32bppPARGB, nullptr, &gp) != Ok) return false;
  GpRect rc{0, 0, bmp.Width(), bmp.Height()};
  BitmapData bd{};
  bool ok = false;
  if (GdipBitmapLockBits(gp, &rc, ImageLockModeWrite, PixelFormat32bppPARGB, &bd) == Ok) {
    bmp.CopyPremultipliedTo(bd.Scan0, bd.Stride);
    ok = GdipBitmapUnlockBits(gp, &bd) == Ok;
  }
  std::u16string temp = path + u".part";
  if (ok) ok = GdipSaveImageToFile(gp, reinterpret_cast<const WCHAR*>(temp.c_str()), &png, nullptr) == Ok;
  GdipDisposeImage(gp);
  if (ok) ok = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

}  // namespace kit
