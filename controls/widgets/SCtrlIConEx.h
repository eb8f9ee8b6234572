// SCtrlIConEx ("iconex"): the program's clickable icon. srcHover and
// srcPush name the icons shown while the pointer is over it and while it is
// pressed; without them the icon's skin is drawn in its hover and pressed
// states. A press and release on it raise the command event.
#pragma once

#include "platform/kit/SIconWnd.h"

class SCtrlIConEx : public kit::SIconWnd {
  KIT_CLASS_NAME(SCtrlIConEx, kit::SIconWnd, u"iconex")
 public:
  SCtrlIConEx();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void OnPaint(kit::IRenderTarget* rt) override;

 protected:
  int GetIconState() const override;

 private:
  struct Face {
    kit::SSkinPtr skin;
    kit::SBitmapPtr bmp;
    bool Empty() const { return !skin && !bmp; }
  };
  Face hover_, push_;
};
