// A render target that draws nothing and writes down every call, one line
// each, for tests that check what an element paints. Text is measured with
// GDI so that layouts come out as on screen.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/RenderTarget.h"

namespace kit {

// Keeps font, text colour, scale and clip depth as drawing state, but turns paint calls into lines
// in calls_. DrawBitmap9Patch is not virtual in the base class, so it shows up as the DrawBitmap
// lines of its pieces, up to nine of them.
class SRecordingRenderTarget : public IRenderTarget {
 public:
  SRecordingRenderTarget(int width, int height, int scale = 100) : width_(width), height_(height), scale_(scale) {}
  // The reference is to the live list: later paint calls append to it and ClearCalls empties it.
  const std::vector<std::string>& Calls() const { return calls_; }
  // Drops the lines only; font, colour, scale and clip depth carry over to what is painted next.
  void ClearCalls() { calls_.clear(); }
  // Zero once each push has had its pop.
  int ClipDepth() const { return clipDepth_; }

  SIZE GetSize() const override { return SIZE{width_, height_}; }
  void Clear(SColor c) override;
  void FillRect(const CRect& rc, SColor c) override;
  void FillRoundRect(const CRect& rc, POINT round, SColor c) override;
  void FillEllipse(const CRect& rc, SColor c) override;
  void DrawRect(const CRect& rc, SColor c, int width) override;
  void DrawRoundRect(const CRect& rc, POINT round, SColor c, int width) override;
  void DrawLine(POINT from, POINT to, SColor c, int width) override;
  void SetFontScale(int percent) override { scale_ = percent; }
  void SetFont(const SFontDesc& font) override { font_ = font; }
  const SFontDesc& GetFont() const override { return font_; }
  void SetTextColor(SColor c) override { textColor_ = c; }
  SColor GetTextColor() const override { return textColor_; }
  void DrawText(std::u16string_view text, CRect& rc, UINT format) override;
  SIZE MeasureText(std::u16string_view text) override;
  void PushClipRect(const CRect& rc) override;
  void PushClipRoundRect(const CRect& rc, POINT round) override;
  void PushClipEllipse(const CRect& rc) override;
  void PopClip() override;
  void DrawBitmap(const CRect& dest, const SBitmap& bmp, const CRect& src, BitmapMode mode, BitmapFilter filter,
                  uint8_t alpha) override;

  static std::string Describe(const RECT& rc);
  static std::string Describe(SColor c);

 private:
  int width_, height_, scale_;
  int clipDepth_ = 0;
  SFontDesc font_;
  // Opaque black until SetTextColor is called; SColor's own default would be fully transparent.
  SColor textColor_{0, 0, 0, 255};
  std::vector<std::string> calls_;
};

}  // namespace kit
