// The GDI render target: a top-down 32-bit DIB section holding premultiplied
// BGRA. Fills and bitmaps are composited in software; text and outlined
// shapes are drawn by GDI into a coverage mask and then composited, because
// GDI itself writes no alpha.
#pragma once

#include <vector>

#include "platform/kit/RenderTarget.h"

namespace kit {

class SGdiRenderTarget : public IRenderTarget {
 public:
  // scale (percent) applies to font sizes only; coordinates are pixels.
  SGdiRenderTarget(int width, int height, int scale = 100);
  ~SGdiRenderTarget() override;
  SGdiRenderTarget(const SGdiRenderTarget&) = delete;
  SGdiRenderTarget& operator=(const SGdiRenderTarget&) = delete;

  SIZE GetSize() const override { return SIZE{width_, height_}; }
  void Clear(SColor color) override;
  void FillRect(const CRect& rc, SColor color) override;
  void FillRoundRect(const CRect& rc, POINT round, SColor color) override;
  void FillEllipse(const CRect& rc, SColor color) override;
  void DrawRect(const CRect& rc, SColor color, int width) override;
  void DrawRoundRect(const CRect& rc, POINT round, SColor color, int width) override;
  void DrawLine(POINT from, POINT to, SColor color, int width) override;
  void SetFontScale(int percent) override { scale_ = percent; }
  void SetFont(const SFontDesc& font) override { font_ = font; }
  const SFontDesc& GetFont() const override { return font_; }
  void SetTextColor(SColor color) override { textColor_ = color; }
  SColor GetTextColor() const override { return textColor_; }
  void DrawText(std::u16string_view text, CRect& rc, UINT format) override;
  SIZE MeasureText(std::u16string_view text) override;
  void PushClipRect(const CRect& rc) override;
  void PushClipRoundRect(const CRect& rc, POINT round) override;
  void PushClipEllipse(const CRect& rc) override;
  void PopClip() override;
  void DrawBitmap(const CRect& dest, const SBitmap& bmp, const CRect& src, BitmapMode mode, BitmapFilter filter,
                  uint8_t alpha) override;

  // The DIB: its DC, its pixels (premultiplied, width * 4 bytes per row).
  HDC GetDC() const { return dc_; }
  HBITMAP GetBitmap() const { return bitmap_; }
  const uint32_t* Pixels() const { return pixels_; }
  uint32_t PixelAt(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  // A copy of the pixels as a kit bitmap.
  SBitmapPtr Snapshot() const;
  // As new again, for the next frame of the same size: every pixel
  // transparent, no clip, the first font and text colour.
  void Reset(int scale);

 private:
  struct Clip {
    CRect bounds;
    std::vector<uint8_t> mask;  // empty: the whole of bounds
  };
  // Calls fn(x, pixel, clip coverage) for each pixel of row y from left to
  // right (exclusive) that lies on the target and inside the clip.
  template <typename Fn>
  void ForEachInRow(int y, int left, int right, Fn fn);
  // Runs draw on a black mask DC with white pen, brush and text over area,
  // then composites color with the mask's coverage.
  template <typename Fn>
  void DrawThroughMask(const CRect& area, SColor color, Fn draw);
  std::vector<uint8_t> ShapeMask(const CRect& rc, int kind, POINT round);
  void PushShapeClip(const CRect& rc, int kind, POINT round);

  int width_, height_, scale_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  uint32_t* pixels_ = nullptr;
  SFontDesc font_;
  SColor textColor_{0, 0, 0, 255};
  std::vector<Clip> clips_;
};

class SRenderFactoryGdi : public IRenderFactory {
 public:
  std::unique_ptr<IRenderTarget> CreateRenderTarget(int width, int height) override {
    return std::make_unique<SGdiRenderTarget>(width, height);
  }
  SBitmapPtr DecodeImage(const void* data, size_t size) override;
};

}  // namespace kit
