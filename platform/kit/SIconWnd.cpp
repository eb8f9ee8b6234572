/*
 * Draws one icon, centred in its element, from either a skin or a bitmap. A source string is
 * resolved into one of the two, and setting one directly drops the other, so at most one is held
 * at a time. The same size calculation serves layout and painting, which is why each change of
 * icon asks for both a new layout and a repaint.
 */
#include "platform/kit/SIconWnd.h"

#include "platform/kit/IconBitmap.h"
#include "platform/kit/SApplication.h"

namespace kit {

bool SIconWnd::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  if (n == u"src") {
    SetIcon(value);
  } else if (n == u"iconsize") {
    int v = 0;
    // A size that is negative or not a number is refused and the old one stays; 0 goes back to the
    // picture's own size.
    if (!ParseInt(value, v) || v < 0) return false;
    iconSize_ = v;
    // An icon resource is read again at the size it will be drawn.
    if (!src_.empty() && !skin_) SetIcon(src_);
  } else {
    return SWindow::SetAttribute(rawName, value, loading);
  }
  if (!loading) {
    RequestRelayout();
    Invalidate();
  }
  return true;
}

// Both outputs are emptied first, so a failure leaves no old picture. "logo" is tried as a skin
// and then as an icon, "icon:logo:32" loads the icon "logo:32" as only the first colon splits, and
// any other prefix goes whole to LoadImage. sizePx matters for icons only.
bool SIconWnd::ResolveIcon(const std::u16string& src, int sizePx, SSkinPtr& skin, SBitmapPtr& bmp) {
  skin = nullptr;
  bmp = nullptr;
  SApplication* app = SApplication::getSingletonPtr();
  if (!app || src.empty()) return false;
  size_t colon = src.find(u':');
  if (colon == std::u16string::npos) {
    skin = app->GetSkin(src);
    if (!skin) bmp = LoadIconBitmap(app->GetInstance(), src, sizePx);
  } else if (EqualsNoCase(std::u16string_view(src).substr(0, colon), u"icon")) {
    bmp = LoadIconBitmap(app->GetInstance(), src.substr(colon + 1), sizePx);
  } else {
    bmp = app->LoadImage(src);
  }
  return skin || bmp;
}

bool SIconWnd::SetIcon(const std::u16string& src) {
  // Kept even if nothing is found, so a later change of the icon size tries the same source again.
  src_ = src;
  int px = iconSize_ > 0 ? SLayoutSize{float(iconSize_)}.ToPixels(GetScale()) : 0;
  bool ok = ResolveIcon(src, px, skin_, bitmap_);
  RequestRelayout();
  Invalidate();
  return ok;
}

void SIconWnd::SetIconSkin(SSkinPtr skin) {
  skin_ = std::move(skin);
  bitmap_ = nullptr;
  RequestRelayout();
  Invalidate();
}

void SIconWnd::SetIconBitmap(SBitmapPtr bmp) {
  bitmap_ = std::move(bmp);
  skin_ = nullptr;
  RequestRelayout();
  Invalidate();
}

SIZE SIconWnd::GetIconSize() const {
  if (iconSize_ > 0) {
    int px = SLayoutSize{float(iconSize_)}.ToPixels(GetScale());
    return SIZE{px, px};
  }
  if (bitmap_) return SIZE{bitmap_->Width(), bitmap_->Height()};
  if (skin_) return skin_->GetSkinSize();
  return SIZE{0, 0};
}

CRect SIconWnd::GetIconRect() const {
  CRect client = GetClientRect();
  SIZE s = GetIconSize();
  // A skin without a size of its own fills the element.
  if (s.cx <= 0 || s.cy <= 0) return client;
  // A 32 pixel icon in a 100 pixel wide client starts at 34. One larger than the client sticks out
  // evenly on both sides.
  int x = client.left + (client.Width() - s.cx) / 2, y = client.top + (client.Height() - s.cy) / 2;
  return CRect(x, y, x + s.cx, y + s.cy);
}

SIZE SIconWnd::GetContentSize(int) { return GetIconSize(); }

void SIconWnd::DrawIcon(IRenderTarget* rt, const SSkinPtr& skin, const SBitmapPtr& bmp, int state) {
  CRect rc = GetIconRect();
  // A skin with fewer states than asked for falls back to its first: state 3 of a 3-state skin
  // draws state 0. A bitmap has no states, so a disabled element shows it at about half opacity.
  if (skin) skin->Draw(rt, rc, state < skin->GetStates() ? state : 0);
  else if (bmp && !bmp->IsEmpty())
    rt->DrawBitmap(rc, *bmp, CRect(0, 0, bmp->Width(), bmp->Height()), BitmapMode::kStretch, BitmapFilter::kLinear,
                   IsDisabled(true) ? 128 : 255);
}

void SIconWnd::OnPaint(IRenderTarget* rt) {
  PaintBackground(rt);
  DrawIcon(rt, skin_, bitmap_, GetIconState());
}

}  // namespace kit
