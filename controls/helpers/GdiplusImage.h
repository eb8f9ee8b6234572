// Conversions between GDI+ images and the kit's bitmaps, round cropping and
// saving by file type. The kit's bitmaps are premultiplied; they travel to
// and from GDI+ as PARGB so that alpha is never taken for the other form,
// and every copy follows GDI+'s row stride.
#pragma once

#include <windows.h>

#include <string>

#include <objbase.h>
#include <propidl.h>

#include <gdiplus.h>

#include "platform/kit/Bitmap.h"

// Decodes image bytes (through a stream on global memory); null on failure.
kit::SBitmapPtr BitmapFromMemory(const void* data, size_t size);
// An empty kit bitmap for no bitmap.
kit::SBitmapPtr BitmapFromGdiplus(Gdiplus::GpBitmap* bitmap);
// A new GDI+ bitmap (PARGB) with the kit bitmap's pixels; null on failure.
// The caller disposes of it with GdipDisposeImage.
Gdiplus::GpBitmap* GdiplusFromBitmap(const kit::SBitmap& bitmap);
// A new GDI+ bitmap of that format from packed rows of width * bpp / 8
// bytes; null for no pixels or an unsupported format.
Gdiplus::GpBitmap* GdiplusFromPixels(const void* pixels, int width, int height, Gdiplus::PixelFormat format);
// The image cut to the ellipse that fills it, corners transparent.
Gdiplus::GpBitmap* RoundCrop(Gdiplus::GpImage* image);
// Saves by the path's extension: ".jpg"/".jpeg" as image/jpeg, others as
// "image/<ext>" (letter case kept); false without an extension, without an
// encoder of exactly that type, or when GDI+ fails. quality is JPEG's.
bool SaveImage(Gdiplus::GpImage* image, const std::u16string& path, long quality);
bool SaveImage(HBITMAP bitmap, const std::u16string& path, long quality);
// The MIME type SaveImage would ask for; empty without an extension.
std::u16string MimeTypeForPath(const std::u16string& path);
// A kit bitmap from premultiplied pixels.
kit::SBitmapPtr BitmapFromPixels(int width, int height, const void* pixels);
