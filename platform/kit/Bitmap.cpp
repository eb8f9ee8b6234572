/*
 * Copies pixel rows of any stride into tightly packed bitmaps and back out, with the
 * straight-alpha paths converting each pixel through the two helpers on the way.
 */
#include "platform/kit/Bitmap.h"

#include <cstring>

namespace kit {

// Negative sizes become 0, so the pixel count cannot wrap to a huge value.
SBitmap::SBitmap(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), pixels_(size_t(width_) * height_, 0) {}

uint32_t PremultiplyPixel(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  // Adding 127 rounds to nearest: channel 200 at alpha 128 gives 25727 / 255 = 100.
  uint32_t r = (((p >> 16) & 255) * a + 127) / 255, g = (((p >> 8) & 255) * a + 127) / 255,
           b = ((p & 255) * a + 127) / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t UnpremultiplyPixel(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255 || a == 0) return a == 0 ? 0 : p;
  // Rounding loses a little: 100 at alpha 128 comes back as 25564 / 128 = 199, not 200. A channel
  // above its alpha would exceed 255, hence the clamp.
  auto un = [a](uint32_t c) {
    uint32_t v = (c * 255 + a / 2) / a;
    return v > 255 ? 255u : v;
  };
  return (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
}

SBitmapPtr SBitmap::FromPremultiplied(int width, int height, const void* pixels, int stride) {
  auto bmp = std::make_shared<SBitmap>(width, height);
  if (!pixels || bmp->IsEmpty()) return bmp;
  const uint8_t* src = static_cast<const uint8_t*>(pixels);
  // Past the empty check width equals width_, so it can size the copy. A negative stride walks
  // backwards from the top row.
  for (int y = 0; y < bmp->height_; ++y)
    std::memcpy(bmp->pixels_.data() + size_t(y) * width, src + ptrdiff_t(y) * stride, size_t(width) * 4);
  return bmp;
}

SBitmapPtr SBitmap::FromStraight(int width, int height, const void* pixels, int stride) {
  auto bmp = FromPremultiplied(width, height, pixels, stride);
  for (auto& p : bmp->pixels_) p = PremultiplyPixel(p);
  return bmp;
}

void SBitmap::CopyStraightTo(void* dest, int stride) const {
  uint8_t* d = static_cast<uint8_t*>(dest);
  for (int y = 0; y < height_; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(d + ptrdiff_t(y) * stride);
    for (int x = 0; x < width_; ++x) row[x] = UnpremultiplyPixel(pixels_[size_t(y) * width_ + x]);
  }
}

void SBitmap::CopyPremultipliedTo(void* dest, int stride) const {
  uint8_t* d = static_cast<uint8_t*>(dest);
  for (int y = 0; y < height_; ++y)
    std::memcpy(d + ptrdiff_t(y) * stride, pixels_.data() + size_t(y) * width_, size_t(width_) * 4);
}

}  // namespace kit
