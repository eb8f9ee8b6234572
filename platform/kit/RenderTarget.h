// The one drawing interface of the kit. Elements paint through it in host
// client coordinates; the host hands them a GDI target on a 32-bit DIB, tests
// hand them a recording target. Colours are straight alpha here; targets
// store premultiplied pixels.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/Bitmap.h"
#include "platform/kit/KitTypes.h"

namespace kit {

// A font as layouts describe it: "face:微软雅黑,size:14,bold:1,italic:0,underline:0".
struct SFontDesc {
  std::u16string face;
  int size = 14;  // pixels at 100 percent
  bool bold = false, italic = false, underline = false, strike = false;
  // Applies "key:value" pairs over this font; unknown keys are ignored.
  void Apply(std::u16string_view text);
  std::string ToString() const;
  bool operator==(const SFontDesc& o) const {
    return face == o.face && size == o.size && bold == o.bold && italic == o.italic && underline == o.underline &&
           strike == o.strike;
  }
};

enum class BitmapMode { kStretch, kTile };
enum class BitmapFilter { kNearest, kLinear };

class IRenderTarget {
 public:
  virtual ~IRenderTarget() = default;
  virtual SIZE GetSize() const = 0;

  virtual void Clear(SColor color) = 0;  // replaces every pixel, no blending
  virtual void FillRect(const CRect& rc, SColor color) = 0;
  virtual void FillRoundRect(const CRect& rc, POINT round, SColor color) = 0;
  virtual void FillEllipse(const CRect& rc, SColor color) = 0;
  virtual void DrawRect(const CRect& rc, SColor color, int width) = 0;
  virtual void DrawRoundRect(const CRect& rc, POINT round, SColor color, int width) = 0;
  virtual void DrawLine(POINT from, POINT to, SColor color, int width) = 0;

  // Font sizes are given at 100 percent; the target scales them.
  virtual void SetFontScale(int percent) = 0;
  virtual void SetFont(const SFontDesc& font) = 0;
  virtual const SFontDesc& GetFont() const = 0;
  virtual void SetTextColor(SColor color) = 0;
  virtual SColor GetTextColor() const = 0;
  // DrawTextW's rules and DT_ flags; with DT_CALCRECT nothing is drawn and
  // rc receives the text's extent.
  virtual void DrawText(std::u16string_view text, CRect& rc, UINT format) = 0;
  // One line, no wrapping.
  virtual SIZE MeasureText(std::u16string_view text) = 0;

  // Clips nest: each push intersects with the current clip until its pop.
  virtual void PushClipRect(const CRect& rc) = 0;
  virtual void PushClipRoundRect(const CRect& rc, POINT round) = 0;
  virtual void PushClipEllipse(const CRect& rc) = 0;
  virtual void PopClip() = 0;

  virtual void DrawBitmap(const CRect& dest, const SBitmap& bmp, const CRect& src, BitmapMode mode,
                          BitmapFilter filter, uint8_t alpha) = 0;
  // Nine-patch: the margins of src keep their size, the middle parts stretch
  // or tile.
  void DrawBitmap9Patch(const CRect& dest, const SBitmap& bmp, const CRect& src, const RECT& margins,
                        BitmapMode mode, BitmapFilter filter, uint8_t alpha);
};

class IRenderFactory {
 public:
  virtual ~IRenderFactory() = default;
  // A target of that size (0 x 0 is allowed and can still measure text).
  virtual std::unique_ptr<IRenderTarget> CreateRenderTarget(int width, int height) = 0;
  // Decodes PNG (or any format the decoder knows); null on failure.
  virtual SBitmapPtr DecodeImage(const void* data, size_t size) = 0;
};

// Measures text in a font with GDI (shared by the GDI and recording targets).
SIZE GdiMeasureText(const SFontDesc& font, int scale, std::u16string_view text, UINT format, CRect& rc);
// Where each UTF-16 unit of one line of text ends, in pixels from its start.
std::vector<int> GdiTextPositions(const SFontDesc& font, int scale, std::u16string_view text);
// The GDI font for a description at a scale; owned by a process-wide cache.
HFONT GdiFontFor(const SFontDesc& font, int scale);

}  // namespace kit
