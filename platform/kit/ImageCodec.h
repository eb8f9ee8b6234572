// Image decoding and encoding through Wine's GDI+. GDI+ is started once, on
// first use, and left running for the life of the process.
#pragma once

#include <windows.h>

#include <string>

#include "platform/kit/Bitmap.h"

struct IStream;

namespace kit {

// True when GDI+ is running (started on the first call).
bool EnsureGdiplus();
// PNG, JPEG, BMP, GIF (first frame) bytes to a kit bitmap; null on failure.
SBitmapPtr DecodeImageBytes(const void* data, size_t size);
// Writes a kit bitmap as a PNG file beside the target, then renames it into
// place; false (and no file left behind) on failure.
bool SaveBitmapAsPng(const SBitmap& bmp, const std::u16string& path);
// The CLSID of the installed encoder whose MIME type equals mime exactly.
bool FindImageEncoder(const std::u16string& mime, CLSID& clsid);

}  // namespace kit
