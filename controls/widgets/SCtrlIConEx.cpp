/*
 * Loads a named icon at a pixel size derived from a base size and the window's scale, and passes
 * its bitmap to the base class. SetSrc2 fixes the name and the base size, and OnScaleChanged
 * repeats the load from them. DropIcon runs before each replacement and destroys only a handle
 * that LoadByName obtained.
 */
#include "controls/widgets/SCtrlIConEx.h"

#include "controls/helpers/DrawHelpers.h"
#include "platform/kit/IconBitmap.h"
#include "platform/kit/SApplication.h"

using namespace kit;

SCtrlIConEx::~SCtrlIConEx() { DropIcon(); }

bool SCtrlIConEx::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  if (!EqualsNoCase(rawName, u"src2")) return SIconWnd::SetAttribute(rawName, value, loading);
  SetSrc2(value);
  return true;
}

void SCtrlIConEx::DropIcon() {
  if (icon_ && owned_) DestroyIcon(icon_);
  icon_ = nullptr;
  owned_ = false;
}

void SCtrlIConEx::LoadByName(int px) {
  DropIcon();
  SApplication* app = SApplication::getSingletonPtr();
  icon_ = app ? LoadIconHandle(app->GetInstance(), name_, px) : nullptr;
  owned_ = icon_ != nullptr;
  loadedPx_ = px;
  SetIconBitmap(BitmapFromIcon(icon_));
}

void SCtrlIConEx::SetSrc2(const std::u16string& value) {
  auto parts = Split(value, u':');
  name_ = parts.empty() ? std::u16string() : parts[0];
  int scale = std::max(GetScale(), 1);
  if (parts.size() == 2) {
    int size = 0;
    baseSize_ = ParseInt(Trim(parts[1]), size) ? size : 0;
    LoadByName(ScaleByPercent(baseSize_, scale));
  } else {
    LoadByName(0);
    // Measured after the load above, which sets the icon: a desired width of 64 at scale 200 gives
    // 64 * 100 / 200 / 2 = 16.
    baseSize_ = int(GetDesiredSize(0, 0).cx * 100.0 / scale / 2);
  }
}

void SCtrlIConEx::OnScaleChanged(int scale) {
  SIconWnd::OnScaleChanged(scale);
  if (!name_.empty()) LoadByName(ScaleByPercent(baseSize_, scale));
}

void SCtrlIConEx::SetIconHandle(HICON icon) {
  if (icon == icon_) return;
  DropIcon();
  // DropIcon has cleared owned_, so this handle stays the caller's to destroy.
  icon_ = icon;
  SetIconBitmap(BitmapFromIcon(icon));
}
