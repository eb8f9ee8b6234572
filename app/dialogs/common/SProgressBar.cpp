/*
 * Keeps a percentage and paints it as a fill skin cut to that share of the width, over a track
 * skin. Layout attributes and SetValue both set the percentage, and both clamp it, so OnPaint can
 * rely on 0 to 100.
 */
#include "app/dialogs/common/SProgressBar.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

bool SProgressBar::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  if (kit::EqualsNoCase(name, u"bkgndSkin")) {
    track_ = app ? app->GetSkin(value) : nullptr;
  } else if (kit::EqualsNoCase(name, u"posSkin")) {
    fill_ = app ? app->GetSkin(value) : nullptr;
  } else if (kit::EqualsNoCase(name, u"value")) {
    int v = 0;
    // Text that is no number leaves the old value in place.
    if (!kit::ParseInt(value, v)) return false;
    value_ = std::clamp(v, 0, 100);
  } else {
    return SWindow::SetAttribute(name, value, loading);
  }
  if (!loading) Invalidate();
  return true;
}

void SProgressBar::SetValue(int value) {
  value = std::clamp(value, 0, 100);
  if (value == value_) return;
  value_ = value;
  Invalidate();
}

void SProgressBar::OnPaint(kit::IRenderTarget* rt) {
  PaintBackground(rt);
  kit::CRect rc = GetClientRect();
  if (track_) track_->Draw(rt, rc, 0);
  if (!fill_ || value_ <= 0) return;
  kit::CRect part = rc;
  // Integer division rounds down: 250 wide at value 33 fills 82.
  part.right = rc.left + rc.Width() * value_ / 100;
  fill_->Draw(rt, part, 0);
}

void SProgressBar::Register(kit::SApplication& app) {
  if (!app.HasClass(GetClassName(), kit::ObjType::kWindow)) app.RegisterWindowClass<SProgressBar>();
}
