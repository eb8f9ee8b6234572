// The kit's bitmap: 32-bit pixels, premultiplied BGRA (the form layered
// windows and GDI+'s PARGB take), rows packed top-down with no padding.
// Straight-alpha pixels only exist at the edges (PNG files, GDI+ ARGB) and
// are converted there, never stored here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

class SBitmap {
 public:
  SBitmap() = default;
  SBitmap(int width, int height);
  // Copies rows of premultiplied pixels; stride is the source's row length in
  // bytes (it may be larger than width * 4, or negative for bottom-up data).
  static std::shared_ptr<SBitmap> FromPremultiplied(int width, int height, const void* pixels, int stride);
  // Same from straight-alpha BGRA rows (premultiplied on the way in).
  static std::shared_ptr<SBitmap> FromStraight(int width, int height, const void* pixels, int stride);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  // Writes the pixels as straight-alpha BGRA rows of the given stride.
  void CopyStraightTo(void* dest, int stride) const;
  void CopyPremultipliedTo(void* dest, int stride) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

using SBitmapPtr = std::shared_ptr<SBitmap>;

uint32_t PremultiplyPixel(uint32_t straight);
uint32_t UnpremultiplyPixel(uint32_t premultiplied);

}  // namespace kit
