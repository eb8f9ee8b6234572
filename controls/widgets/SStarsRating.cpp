/*
 * Paints a row of nums_ stars with one skin and covers the first chooseNums_ of them with another.
 * Painting, measuring and pointer tracking all use the same pitch, star width plus gap_, so a
 * change to one must be made in all three. The fore skin sets the width for measuring and
 * tracking.
 */
#include "controls/widgets/SStarsRating.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

using namespace kit;

namespace {
// Decimal or 0x-hexadecimal.
bool ParseNumber(const std::u16string& text, int& out) {
  std::u16string t = Trim(text);
  if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
    int v = 0;
    for (size_t i = 2; i < t.size(); ++i) {
      char16_t c = t[i];
      int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10
              : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
      // The limit is tested before the multiplication: 0x7ffffff * 16 + 15 is exactly the largest
      // int, so 0x7fffffff passes and 0x80000000 is refused.
      if (d < 0 || v > 0x7ffffff) return false;
      v = v * 16 + d;
    }
    out = v;
    return true;
  }
  return ParseInt(t, out);
}
}  // namespace

SStarsRating::SStarsRating() { clickable_ = true; }

bool SStarsRating::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  SApplication* app = SApplication::getSingletonPtr();
  int v = 0;
  if (n == u"starfore") foreName_ = value, fore_ = app ? app->GetSkinPool().GetSkin(value, GetScale()) : nullptr;
  else if (n == u"starchoose")
    chooseName_ = value, choose_ = app ? app->GetSkinPool().GetSkin(value, GetScale()) : nullptr;
  else if (n == u"stargap" || n == u"starnums" || n == u"starchoosenums") {
    if (!ParseNumber(value, v) || v < 0) return false;
    (n == u"stargap" ? gap_ : n == u"starnums" ? nums_ : chooseNums_) = v;
  } else return SWindow::SetAttribute(rawName, value, loading);
  if (!loading) Invalidate();
  return true;
}

void SStarsRating::OnScaleChanged(int scale) {
  SWindow::OnScaleChanged(scale);
  // Both skins as drawn at the new scale.
  if (SApplication* app = SApplication::getSingletonPtr()) {
    // The skins are fetched again by name, which is why SetAttribute keeps the names; the new star
    // size then calls for a relayout.
    if (!foreName_.empty()) fore_ = app->GetSkinPool().GetSkin(foreName_, scale);
    if (!chooseName_.empty()) choose_ = app->GetSkinPool().GetSkin(chooseName_, scale);
  }
  RequestRelayout();
  Invalidate();
}

void SStarsRating::OnMouseMove(UINT, POINT pt) {
  if (fore_) {
    int w = fore_->GetSkinSize().cx;
    int left = GetClientRect().left;
    // With stars 20 wide, gap 4 and left 0, x = 30 fails 30 < 24 and meets 30 < 48, so two are
    // chosen. A gap belongs to the star before it. Past the last star the count stays as it was,
    // and the pointer cannot bring it below 1.
    for (int k = 1; k <= nums_; ++k)
      if (pt.x < left + k * (w + gap_)) {
        if (k != chooseNums_) {
          chooseNums_ = k;
          Invalidate();
        }
        break;
      }
  }
  SetMsgHandled(FALSE);
}

void SStarsRating::OnPaint(IRenderTarget* rt) {
  SWindow::OnPaint(rt);
  CRect client = GetClientRect();
  auto row = [&](const SSkinPtr& skin, int count) {
    if (!skin) return;
    SIZE s = skin->GetSkinSize();
    for (int k = 0; k < count; ++k) {
      int x = client.left + k * (gap_ + s.cx);
      skin->Draw(rt, CRect(x, client.top, x + s.cx, client.top + s.cy), 0);
    }
  };
  row(fore_, nums_);
  // The chosen count can be set above the number of stars, so it is capped here.
  row(choose_, std::min(chooseNums_, nums_));
}

SIZE SStarsRating::GetDesiredSize(int parentWidth, int parentHeight) {
  if (!fore_) return SWindow::GetDesiredSize(parentWidth, parentHeight);
  SIZE s = fore_->GetSkinSize();
  RECT m = GetStyleMargin();
  // Five stars 20 wide with gap 4 need 4 * 4 + 5 * 20 = 116 plus margins; the max keeps zero stars
  // from subtracting a gap.
  return SIZE{std::max(nums_ - 1, 0) * gap_ + nums_ * s.cx + m.left + m.right, s.cy + m.top + m.bottom};
}
