/*
 * Decodes and encodes images through GDI+'s flat API. Both decoders wrap the bytes in a memory
 * stream, open a GDI+ bitmap on it and copy frames out as premultiplied pixels; the animated one
 * also reads delays and the loop count. Saving goes the other way, through a GDI+ bitmap and a
 * temporary file. The paths that start from bytes or look up an encoder first make sure that GDI+
 * is running.
 */
#include "platform/kit/ImageCodec.h"

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include <gdiplus.h>

namespace kit {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// The static initialiser runs once, even with several threads calling. A failed start is
// remembered too and not tried again.
bool EnsureGdiplus() {
  static int started = [] {
    GdiplusStartupInput input{};
    input.GdiplusVersion = 1;
    ULONG_PTR token = 0;
    return GdiplusStartup(&token, &input, nullptr) == Ok ? 1 : 0;
  }();
  return started != 0;
}

namespace {

// Runs use on a GDI+ bitmap made from the bytes; false when they do not
// decode. The stream outlives the bitmap: GDI+ reads later frames from it.
template <typename Use>
bool WithGdiplusBitmap(const void* data, size_t size, Use use) {
  if (!data || size == 0 || !EnsureGdiplus()) return false;
  // CreateStreamOnHGlobal requires movable memory, which is why it is locked for the copy.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!mem) return false;
  std::memcpy(GlobalLock(mem), data, size);
  GlobalUnlock(mem);
  IStream* stream = nullptr;
  // TRUE makes the stream own the memory and free it on its last release. Only when creation fails
  // must it be freed here.
  if (FAILED(CreateStreamOnHGlobal(mem, TRUE, &stream))) {
    GlobalFree(mem);
    return false;
  }
  GpBitmap* gp = nullptr;
  bool ok = false;
  if (GdipCreateBitmapFromStream(stream, &gp) == Ok && gp) {
    ok = use(gp);
    GdipDisposeImage(gp);
  }
  stream->Release();
  return ok;
}

// Locking in PARGB format makes GDI+ convert whatever the file holds to premultiplied pixels. Null
// when the size is zero or the lock fails.
SBitmapPtr CopyActiveFrame(GpBitmap* gp) {
  UINT w = 0, h = 0;
  GdipGetImageWidth(gp, &w);
  GdipGetImageHeight(gp, &h);
  GpRect rc{0, 0, INT(w), INT(h)};
  BitmapData bd{};
  SBitmapPtr out;
  if (w && h && GdipBitmapLockBits(gp, &rc, ImageLockModeRead, PixelFormat32bppPARGB, &bd) == Ok) {
    // Rows are copied one by one: GDI+ may pad them (bd.Stride).
    out = SBitmap::FromPremultiplied(int(w), int(h), bd.Scan0, bd.Stride);
    GdipBitmapUnlockBits(gp, &bd);
  }
  return out;
}

// A property of LONG values (frame delays); empty when the image has none.
std::vector<LONG> LongProperty(GpBitmap* gp, PROPID id) {
  UINT bytes = 0;
  std::vector<LONG> values;
  // The reported size covers the header and the values behind it, so one buffer holds both and
  // item->value points into it.
  if (GdipGetPropertyItemSize(gp, id, &bytes) != Ok || bytes < sizeof(PropertyItem)) return values;
  std::vector<uint8_t> buf(bytes);
  auto* item = reinterpret_cast<PropertyItem*>(buf.data());
  if (GdipGetPropertyItem(gp, id, bytes, item) != Ok || !item->value) return values;
  if (item->type == PropertyTagTypeLong || item->type == PropertyTagTypeSLONG) {
    values.resize(item->length / sizeof(LONG));
    std::memcpy(values.data(), item->value, values.size() * sizeof(LONG));
  } else if (item->type == PropertyTagTypeShort) {
    for (ULONG i = 0; i + 1 < item->length; i += 2) values.push_back(*reinterpret_cast<const uint16_t*>(
                                                         static_cast<const uint8_t*>(item->value) + i));
  }
  return values;
}

// Searches the raw bytes for the two application block names that announce a GIF's loop count.
bool HasLoopBlock(const void* data, size_t size) {
  std::string_view bytes(static_cast<const char*>(data), size);
  return bytes.find("NETSCAPE2.0") != std::string_view::npos || bytes.find("ANIMEXTS1.0") != std::string_view::npos;
}

}  // namespace

SBitmapPtr DecodeImageBytes(const void* data, size_t size) {
  SBitmapPtr out;
  WithGdiplusBitmap(data, size, [&](GpBitmap* gp) {
    out = CopyActiveFrame(gp);
    return out != nullptr;
  });
  return out;
}

bool DecodeImageFrames(const void* data, size_t size, SImageFrames& out) {
  // Filled locally and moved to out only on success, so a failure at a late frame leaves out
  // untouched.
  SImageFrames frames;
  bool ok = WithGdiplusBitmap(data, size, [&](GpBitmap* gp) {
    UINT dims = 0;
    GUID dim{};
    UINT count = 1;
    // Animated images count their frames along their first dimension.
    if (GdipImageGetFrameDimensionsCount(gp, &dims) == Ok && dims > 0) {
      std::vector<GUID> list(dims);
      if (GdipImageGetFrameDimensionsList(gp, list.data(), dims) == Ok) {
        dim = list[0];
        if (GdipImageGetFrameCount(gp, &dim, &count) != Ok || count == 0) count = 1;
      }
    }
    UINT w = 0, h = 0;
    GdipGetImageWidth(gp, &w);
    GdipGetImageHeight(gp, &h);
    // Checked before any frame is copied. At 1920 x 1080 the limit of 67108864 pixels allows 32
    // frames.
    if (count > kMaxImageFrames || uint64_t(w) * h * count > kMaxImagePixels) return false;
    std::vector<LONG> delays = LongProperty(gp, PropertyTagFrameDelay);
    std::vector<LONG> loops = LongProperty(gp, PropertyTagLoopCount);
    for (UINT i = 0; i < count; ++i) {
      // A still image is already on its only frame, and dim may not have been filled in for it.
      if (count > 1 && GdipImageSelectActiveFrame(gp, &dim, i) != Ok) return false;
      SBitmapPtr frame = CopyActiveFrame(gp);
      if (!frame) return false;
      frames.frames.push_back(std::move(frame));
      // GIF delays are in hundredths of a second.
      frames.delaysMs.push_back(i < delays.size() ? int(std::max<LONG>(delays[i], 0)) * 10 : 0);
    }
    // GDI+ reports a loop count even for a GIF without the block that
    // gives one; such a GIF plays once.
    bool gif = size >= 3 && std::memcmp(data, "GIF", 3) == 0;
    // A GIF without the block, or any image without the property, gives -1. A stored 0 passes
    // through and means for ever.
    frames.loopCount = (gif && !HasLoopBlock(data, size)) || loops.empty() ? -1 : int(loops[0]);
    return true;
  });
  if (ok) out = std::move(frames);
  return ok;
}

bool FindImageEncoder(const std::u16string& mime, CLSID& clsid) {
  if (!EnsureGdiplus()) return false;
  UINT count = 0, bytes = 0;
  if (GdipGetImageEncodersSize(&count, &bytes) != Ok || bytes == 0) return false;
  // The buffer is larger than count entries, because the strings the entries point to lie in it
  // too. It must outlive the comparison below.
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

// The bitmap's pixels are written into a GDI+ bitmap of the same size, which is then encoded. Each
// step runs only if the one before succeeded.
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
  // Encoding to a neighbouring name means that a failed save leaves an existing file at path as it
  // was.
  std::u16string temp = path + u".part";
  if (ok) ok = GdipSaveImageToFile(gp, reinterpret_cast<const WCHAR*>(temp.c_str()), &png, nullptr) == Ok;
  GdipDisposeImage(gp);
  if (ok) ok = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  // Reached from any failed step, including those before the temporary file exists.
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

}  // namespace kit
