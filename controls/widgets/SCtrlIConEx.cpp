#include "controls/widgets/SCtrlIConEx.h"

using namespace kit;

SCtrlIConEx::SCtrlIConEx() { clickable_ = true; }

bool SCtrlIConEx::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  Face* face = n == u"srchover" ? &hover_ : n == u"srcpush" ? &push_ : nullptr;
  if (!face) return SIconWnd::SetAttribute(rawName, value, loading);
  SIZE s = GetIconSize();
  ResolveIcon(value, s.cx, face->skin, face->bmp);
  if (!loading) Invalidate();
  return true;
}

int SCtrlIConEx::GetIconState() const {
  if (IsDisabled(true)) return 3;
  if (GetState() & WndState_PushDown) return 2;
  if (IsHovered()) return 1;
  return 0;
}

void SCtrlIConEx::OnPaint(IRenderTarget* rt) {
  int state = GetIconState();
  const Face* face = nullptr;
  if (state == 2 && !push_.Empty()) face = &push_;
  else if ((state == 1 || state == 2) && !hover_.Empty()) face = &hover_;
  if (!face) {
    SIconWnd::OnPaint(rt);
    return;
  }
  PaintBackground(rt);
  DrawIcon(rt, face->skin, face->bmp, 0);
}
