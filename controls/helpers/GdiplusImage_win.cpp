/*
 * Moves pixels between kit bitmaps, raw rows and GDI+ bitmaps by locking the GDI+ side and
 * copying, and also crops and saves images. Functions that return a GpBitmap give it to the
 * caller, and dispose of a half-made one when a later step fails. The HBITMAP form of SaveImage
 * wraps the handle and passes it to the image form, which finds its encoder from the path's MIME
 * type.
 */
#include "controls/helpers/GdiplusImage.h"

#include <objbase.h>

#include <cstring>

#include "platform/kit/ImageCodec.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {
// GDI+'s encoder-quality parameter (Wine's headers do not name it).
const GUID kEncoderQuality = {0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};
}  // namespace

kit::SBitmapPtr BitmapFromMemory(const void* data, size_t size) { return kit::DecodeImageBytes(data, size); }

kit::SBitmapPtr BitmapFromGdiplus(GpBitmap* bitmap) {
  if (!bitmap || !kit::EnsureGdiplus()) return std::make_shared<kit::SBitmap>();
  UINT w = 0, h = 0;
  GdipGetImageWidth(bitmap, &w);
  GdipGetImageHeight(bitmap, &h);
  GpRect rc{0, 0, INT(w), INT(h)};
  BitmapData bd{};
  // The sizes start at zero, so a failed size query ends here too. The result is then an empty
  // bitmap, not null, and callers must test for emptiness.
  if (!w || !h || GdipBitmapLockBits(bitmap, &rc, ImageLockModeRead, PixelFormat32bppPARGB, &bd) != Ok)
    return std::make_shared<kit::SBitmap>();
  // Scan0 is valid only while the lock is held, so the pixels must be taken before the unlock.
  auto out = kit::SBitmap::FromPremultiplied(int(w), int(h), bd.Scan0, bd.Stride);
  GdipBitmapUnlockBits(bitmap, &bd);
  return out;
}

GpBitmap* GdiplusFromBitmap(const kit::SBitmap& bitmap) {
  if (bitmap.IsEmpty() || !kit::EnsureGdiplus()) return nullptr;
  GpBitmap* gp = nullptr;
  // A null pixel pointer with stride 0 makes GDI+ allocate the memory itself, so the result does
  // not depend on the lifetime of the kit bitmap.
  if (GdipCreateBitmapFromScan0(bitmap.Width(), bitmap.Height(), 0, PixelFormat32bppPARGB, nullptr, &gp) != Ok)
    return nullptr;
  GpRect rc{0, 0, bitmap.Width(), bitmap.Height()};
  BitmapData bd{};
  if (GdipBitmapLockBits(gp, &rc, ImageLockModeWrite, PixelFormat32bppPARGB, &bd) != Ok) {
    GdipDisposeImage(gp);
    return nullptr;
  }
  bitmap.CopyPremultipliedTo(bd.Scan0, bd.Stride);
  // The unlock completes the write, so when it fails the bitmap is discarded rather than returned
  // with doubtful pixels.
  if (GdipBitmapUnlockBits(gp, &bd) != Ok) {
    GdipDisposeImage(gp);
    return nullptr;
  }
  return gp;
}

GpBitmap* GdiplusFromPixels(const void* pixels, int width, int height, PixelFormat format) {
  // GDI+ pixel formats carry their bits per pixel in bits 8 to 15: PixelFormat24bppRGB is 0x21808,
  // which gives 0x18, or 24.
  UINT bpp = (format >> 8) & 0xFF;
  if (!pixels || width <= 0 || height <= 0 || bpp == 0 || bpp % 8 || !kit::EnsureGdiplus()) return nullptr;
  GpBitmap* gp = nullptr;
  if (GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &gp) != Ok) return nullptr;
  GpRect rc{0, 0, width, height};
  BitmapData bd{};
  if (GdipBitmapLockBits(gp, &rc, ImageLockModeWrite, format, &bd) != Ok) {
    GdipDisposeImage(gp);
    return nullptr;
  }
  // Source rows are packed but GDI+ pads its own to four bytes: 3 pixels at 24 bpp are 9 bytes
  // here against a stride of 12. One memcpy of the whole image would therefore skew it, so each
  // row is copied by itself.
  size_t row = size_t(width) * bpp / 8;
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(bd.Scan0) + ptrdiff_t(y) * bd.Stride,
                static_cast<const uint8_t*>(pixels) + y * row, row);
  if (GdipBitmapUnlockBits(gp, &bd) != Ok) {
    GdipDisposeImage(gp);
    return nullptr;
  }
  return gp;
}

GpBitmap* RoundCrop(GpImage* image) {
  if (!image || !kit::EnsureGdiplus()) return nullptr;
  UINT w = 0, h = 0;
  GdipGetImageWidth(image, &w);
  GdipGetImageHeight(image, &h);
  GpBitmap* out = nullptr;
  if (!w || !h || GdipCreateBitmapFromScan0(INT(w), INT(h), 0, PixelFormat32bppARGB, nullptr, &out) != Ok)
    return nullptr;
  GpGraphics* g = nullptr;
  GpTexture* brush = nullptr;
  // The image becomes a texture brush that fills an antialiased ellipse on a new, transparent
  // bitmap, so whatever the ellipse does not cover stays transparent. The chain stops at the first
  // failure, leaving the later pointers null for the clean-up below.
  bool ok = GdipGetImageGraphicsContext(out, &g) == Ok && GdipSetSmoothingMode(g, SmoothingModeAntiAlias) == Ok &&
            GdipCreateTexture(image, WrapModeClamp, &brush) == Ok &&
            GdipFillEllipseI(g, brush, 0, 0, INT(w), INT(h)) == Ok;
  if (brush) GdipDeleteBrush(brush);
  if (g) GdipDeleteGraphics(g);
  if (!ok) {
    GdipDisposeImage(out);
    return nullptr;
  }
  return out;
}

std::u16string MimeTypeForPath(const std::u16string& path) {
  size_t dot = path.rfind(u'.');
  size_t slash = path.find_last_of(u"\\/");
  // A dot before the last separator belongs to a folder name: "photos.old/cat" has no extension.
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return {};
  std::u16string ext = path.substr(dot + 1);
  if (ext == u"jpg" || ext == u"jpeg") return u"image/jpeg";
  return u"image/" + ext;
}

bool SaveImage(GpImage* image, const std::u16string& path, long quality) {
  std::u16string mime = MimeTypeForPath(path);
  CLSID encoder;
  if (!image || mime.empty() || !kit::FindImageEncoder(mime, encoder)) return false;
  EncoderParameters params{};
  // The parameter holds only a pointer to q, so q must be a 32-bit ULONG to match the declared
  // type and must live until the save returns.
  ULONG q = ULONG(quality);
  params.Count = 1;
  params.Parameter[0].Guid = kEncoderQuality;
  params.Parameter[0].NumberOfValues = 1;
  params.Parameter[0].Type = EncoderParameterValueTypeLong;
  params.Parameter[0].Value = &q;
  return GdipSaveImageToFile(image, path.c_str(), &encoder, &params) == Ok;
}

bool SaveImage(HBITMAP bitmap, const std::u16string& path, long quality) {
  if (!bitmap || !kit::EnsureGdiplus()) return false;
  GpBitmap* gp = nullptr;
  if (GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &gp) != Ok) return false;
  // The wrapper bitmap belongs to this function and is disposed of whether or not the save
  // succeeds.
  bool ok = SaveImage(gp, path, quality);
  GdipDisposeImage(gp);
  return ok;
}

kit::SBitmapPtr BitmapFromPixels(int width, int height, const void* pixels) {
  // The rows are taken as packed at four bytes a pixel, so a width of 10 means a stride of 40.
  return kit::SBitmap::FromPremultiplied(width, height, pixels, width * 4);
}
