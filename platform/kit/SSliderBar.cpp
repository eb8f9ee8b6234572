/*
 * Holds a value in a range and turns it into the rectangles of a slider's thumb, passed part and
 * rail. Painting and hit testing both take them from GetPartRect, so what is drawn and what is hit
 * agree.
 */
#include "platform/kit/SSliderBar.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

namespace kit {

SSliderBar::SSliderBar() { clickable_ = true; }

bool SSliderBar::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  SApplication* app = SApplication::getSingletonPtr();
  int iv = 0;
  if (n == u"min") {
    // A min above max raises max as well. Text that does not parse changes nothing, yet the
    // attribute counts as taken.
    if (ParseInt(value, iv)) SetRange(iv, std::max(iv, max_));
  } else if (n == u"max") {
    if (ParseInt(value, iv)) SetRange(std::min(min_, iv), iv);
  } else if (n == u"value") {
    if (ParseInt(value, iv)) SetValue(iv);
  } else if (n == u"vertical") {
    vertical_ = ParseBool(value);
  } else if (n == u"bkgndskin") {
    bkgndSkin_ = app ? app->GetSkin(value) : nullptr;
  } else if (n == u"thumbskin") {
    thumbSkin_ = app ? app->GetSkin(value) : nullptr;
  } else {
    return SWindow::SetAttribute(rawName, value, loading);
  }
  if (!loading) Invalidate();
  return true;
}

void SSliderBar::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  value_ = std::clamp(value_, min_, max_);
  Invalidate();
}

void SSliderBar::SetValue(int value) {
  value_ = std::clamp(value, min_, max_);
  Invalidate();
}

CRect SSliderBar::GetPartRect(int part) const {
  CRect client = GetClientRect();
  // Without a skin the thumb is a square as thick as the bar.
  int thick = vertical_ ? client.Width() : client.Height();
  SIZE thumb = thumbSkin_ ? thumbSkin_->GetSkinSize() : SIZE{thick, thick};
  int length = vertical_ ? client.Height() : client.Width();
  int tw = vertical_ ? thumb.cy : thumb.cx;
  int range = max_ - min_;
  // An empty range keeps the thumb at the start.
  int e = range > 0 ? int(int64_t(value_ - min_) * std::max(length - tw, 0) / range) : 0;
  // Offsets run along the bar, and the passed part and the rail end at thumb centres. With length
  // 200, a thumb of 20 and value 50 of 0 to 100, e is 50 * 180 / 100 = 90: the thumb covers 90 to
  // 110, the passed part 0 to 100, the rail 10 to 190.
  int from = 0, to = length;
  if (part == kSliderThumb) from = e, to = e + tw;
  else if (part == kSliderPos) to = tw / 2 + e;
  else if (part == kSliderRail) from = tw / 2, to = length - tw / 2;
  if (vertical_) return CRect(client.left, client.top + from, client.right, client.top + to);
  return CRect(client.left + from, client.top, client.left + to, client.bottom);
}

int SSliderBar::HitTest(POINT pt) const {
  // The parts overlap, so the order decides: the thumb wins over both others, and the rail is
  // reported only beyond the thumb.
  for (int part : {int(kSliderThumb), int(kSliderPos), int(kSliderRail)})
    if (GetPartRect(part).Contains(pt)) return part;
  return kSliderNone;
}

void SSliderBar::OnPaint(IRenderTarget* rt) {
  if (bkgndSkin_) bkgndSkin_->Draw(rt, GetPartRect(kSliderRail), 0);
  // Drawn after the rail so that the thumb lies on top.
  if (thumbSkin_) thumbSkin_->Draw(rt, GetPartRect(kSliderThumb), 0);
}

}  // namespace kit
