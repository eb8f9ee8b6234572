// SCtrlEditEx ("editex"): the program's edit box. Its border takes one
// colour while the pointer is over it and another while it has the focus
// (the focus wins); the cue text has a colour of its own.
#pragma once

#include "platform/kit/SEdit.h"

class SCtrlEditEx : public kit::SEdit {
  KIT_CLASS_NAME(SCtrlEditEx, kit::SEdit, u"editex")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void OnPaint(kit::IRenderTarget* rt) override;
  // The border colour drawn now; transparent when none.
  kit::SColor GetCurrentBorderColor() const;

 protected:
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  kit::SColor normal_{}, hover_{}, focus_{};
  int borderWidth_ = 1;
};
