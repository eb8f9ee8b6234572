// SIconWnd ("icon"): shows one icon from the resources, named by src: a skin
// of that name, an image "type:name" (PNG and the like), or an icon resource
// ("ICON:name" or a bare name not naming a skin). iconSize gives the drawn
// size (at 100 percent); without it the icon's own size. The icon is centred
// in the client area.
#pragma once

#include "platform/kit/SWindow.h"

namespace kit {

class SIconWnd : public SWindow {
  KIT_CLASS_NAME(SIconWnd, SWindow, u"icon")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  // False (and no icon) when src names nothing the resources hold.
  bool SetIcon(const std::u16string& src);
  void SetIconSkin(SSkinPtr skin);
  void SetIconBitmap(SBitmapPtr bmp);
  bool HasIcon() const { return skin_ || bitmap_; }
  const SSkinPtr& GetIconSkin() const { return skin_; }
  const SBitmapPtr& GetIconBitmap() const { return bitmap_; }
  // The drawn size in pixels at the current scale.
  SIZE GetIconSize() const;
  // Where the icon is drawn, in host coordinates.
  CRect GetIconRect() const;
  void OnPaint(IRenderTarget* rt) override;

 protected:
  SIZE GetContentSize(int maxWidth) override;
  // The skin state the icon is drawn in (0 normal, 1 hover, 2 pressed, 3 disabled).
  virtual int GetIconState() const { return IsDisabled(true) ? 3 : 0; }
  // Resolves src without touching this element.
  static bool ResolveIcon(const std::u16string& src, int sizePx, SSkinPtr& skin, SBitmapPtr& bmp);
  void DrawIcon(IRenderTarget* rt, const SSkinPtr& skin, const SBitmapPtr& bmp, int state);

 private:
  SSkinPtr skin_;
  SBitmapPtr bitmap_;
  int iconSize_ = 0;  // 0: natural
  std::u16string src_;
};

}  // namespace kit
