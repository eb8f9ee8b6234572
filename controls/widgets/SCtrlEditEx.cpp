#include "controls/widgets/SCtrlEditEx.h"

#include "platform/kit/SApplication.h"

using namespace kit;

bool SCtrlEditEx::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  SApplication* app = SApplication::getSingletonPtr();
  SColor* target = n == u"colorbordernormal" ? &normal_
                   : n == u"colorborderhover" ? &hover_
                   : n == u"colorborderfocus" ? &focus_
                   : nullptr;
  if (target) {
    if (!app || !app->ParseColor(value, *target)) return false;
  } else if (n == u"colorcuetext") {
    SColor c;
    if (!app || !app->ParseColor(value, c)) return false;
    SetCueColor(c);
  } else if (n == u"borderwidth") {
    int v = 0;
    if (!ParseInt(value, v) || v < 0) return false;
    borderWidth_ = v;
  } else {
    return SEdit::SetAttribute(rawName, value, loading);
  }
  if (!loading) Invalidate();
  return true;
}

SColor SCtrlEditEx::GetCurrentBorderColor() const {
  if (IsFocused() && !focus_.IsTransparent()) return focus_;
  if (IsHovered() && !hover_.IsTransparent()) return hover_;
  return normal_;
}

void SCtrlEditEx::OnPaint(IRenderTarget* rt) {
  SEdit::OnPaint(rt);
  SColor c = GetCurrentBorderColor();
  if (!c.IsTransparent() && borderWidth_ > 0) rt->DrawRect(GetWindowRect(), c, borderWidth_);
}

void SCtrlEditEx::OnSetFocus() {
  SEdit::OnSetFocus();
  Invalidate();
}

void SCtrlEditEx::OnKillFocus() {
  SEdit::OnKillFocus();
  Invalidate();
}
