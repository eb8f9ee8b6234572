// Image decoding and encoding through Wine's GDI+. GDI+ is started once, on
// first use, and left running for the life of the process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/kit/Bitmap.h"

struct IStream;

namespace kit {

// True when GDI+ is running (started on the first call).
bool EnsureGdiplus();
// PNG, JPEG, BMP, GIF (first frame) bytes to a kit bitmap; null on failure.
SBitmapPtr DecodeImageBytes(const void* data, size_t size);
// The frames of an image (one for still images) with their delays in
// milliseconds as the file gives them (0 when it gives none) and the loop
// count: -1 plays once, 0 for ever, n repeats n times after the first play.
struct SImageFrames {
  std::vector<SBitmapPtr> frames;
  std::vector<int> delaysMs;
  int loopCount = 0;
};
// More frames than this is refused: each one is a full picture in memory.
constexpr unsigned kMaxImageFrames = 2000;
constexpr uint64_t kMaxImagePixels = uint64_t(64) << 20;  // all frames together
// Every frame, composed as shown; false (out unchanged) on failure.
bool DecodeImageFrames(const void* data, size_t size, SImageFrames& out);
// Writes a kit bitmap as a PNG file beside the target, then renames it into
// place; false (and no file left behind) on failure.
bool SaveBitmapAsPng(const SBitmap& bmp, const std::u16string& path);
// The CLSID of the installed encoder whose MIME type equals mime exactly.
bool FindImageEncoder(const std::u16string& mime, CLSID& clsid);

}  // namespace kit
