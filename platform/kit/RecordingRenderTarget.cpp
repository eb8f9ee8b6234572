/*
 * Formats each paint call as one line of text and appends it to a single list in call order. The
 * two Describe helpers give rectangles and colours one fixed spelling that the drawing methods
 * reuse, so changing either changes what comparisons of the lines must expect. Font, text colour
 * and scale are remembered by the setters and used when text arrives. Clip pushes and pops also
 * move a depth counter.
 */
#include "platform/kit/RecordingRenderTarget.h"

#include <cstdio>

namespace kit {

std::string SRecordingRenderTarget::Describe(const RECT& rc) {
  // Four 32-bit values take at most 11 characters each, 47 with the commas, so the text and its
  // terminator fit.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%ld,%ld,%ld,%ld", long(rc.left), long(rc.top), long(rc.right), long(rc.bottom));
  return buf;
}

std::string SRecordingRenderTarget::Describe(SColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
  return buf;
}

void SRecordingRenderTarget::Clear(SColor c) { calls_.push_back("Clear " + Describe(c)); }
void SRecordingRenderTarget::FillRect(const CRect& rc, SColor c) {
  calls_.push_back("FillRect " + Describe(rc) + " " + Describe(c));
}
void SRecordingRenderTarget::FillRoundRect(const CRect& rc, POINT r, SColor c) {
  calls_.push_back("FillRoundRect " + Describe(rc) + " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                   Describe(c));
}
void SRecordingRenderTarget::FillEllipse(const CRect& rc, SColor c) {
  calls_.push_back("FillEllipse " + Describe(rc) + " " + Describe(c));
}
void SRecordingRenderTarget::DrawRect(const CRect& rc, SColor c, int w) {
  calls_.push_back("DrawRect " + Describe(rc) + " " + Describe(c) + " " + std::to_string(w));
}
void SRecordingRenderTarget::DrawRoundRect(const CRect& rc, POINT r, SColor c, int w) {
  calls_.push_back("DrawRoundRect " + Describe(rc) + " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                   Describe(c) + " " + std::to_string(w));
}
void SRecordingRenderTarget::DrawLine(POINT a, POINT b, SColor c, int w) {
  // The rectangle only carries the two end points in drawing order and is not normalised: 10,5 to
  // 0,5 is written as 10,5,0,5.
  calls_.push_back("DrawLine " + Describe(RECT{a.x, a.y, b.x, b.y}) + " " + Describe(c) + " " + std::to_string(w));
}
void SRecordingRenderTarget::DrawText(std::u16string_view text, CRect& rc, UINT format) {
  // A measuring request works on rc and leaves no line in the list.
  if (format & DT_CALCRECT) {
    GdiMeasureText(font_, scale_, text, format & ~DT_CALCRECT, rc);
    return;
  }
  // The font size is written as it was set, at 100 percent; the scale affects only measuring.
  calls_.push_back("DrawText \"" + ToUtf8(text) + "\" " + Describe(rc) + " " + Describe(textColor_) + " " +
                   font_.ToString() + " fmt=" + std::to_string(format));
}
SIZE SRecordingRenderTarget::MeasureText(std::u16string_view text) {
  CRect rc;
  return GdiMeasureText(font_, scale_, text, DT_SINGLELINE, rc);
}
void SRecordingRenderTarget::PushClipRect(const CRect& rc) {
  ++clipDepth_;
  calls_.push_back("PushClipRect " + Describe(rc));
}
void SRecordingRenderTarget::PushClipRoundRect(const CRect& rc, POINT r) {
  ++clipDepth_;
  calls_.push_back("PushClipRoundRect " + Describe(rc) + " " + std::to_string(r.x) + "," + std::to_string(r.y));
}
void SRecordingRenderTarget::PushClipEllipse(const CRect& rc) {
  ++clipDepth_;
  calls_.push_back("PushClipEllipse " + Describe(rc));
}
void SRecordingRenderTarget::PopClip() {
  // The count is not held at zero, so one pop too many shows as -1.
  --clipDepth_;
  calls_.push_back("PopClip");
}
void SRecordingRenderTarget::DrawBitmap(const CRect& d, const SBitmap& bmp, const CRect& s, BitmapMode mode,
                                        BitmapFilter filter, uint8_t alpha) {
  // Stretch mode and the nearest filter add no word to the line, and the bitmap itself is not
  // identified.
  calls_.push_back("DrawBitmap " + Describe(d) + " from " + Describe(s) + (mode == BitmapMode::kTile ? " tile" : "") +
                   (filter == BitmapFilter::kLinear ? " linear" : "") + " alpha=" + std::to_string(alpha));
}

}  // namespace kit
