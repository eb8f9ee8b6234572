// SStarsRating ("starsrating"): a row of stars whose chosen count follows
// the pointer; a click reaches the host as the element's command.
#pragma once

#include "platform/kit/SWindow.h"

class SStarsRating : public kit::SWindow {
  KIT_CLASS_NAME(SStarsRating, kit::SWindow, u"starsrating")
 public:
  SStarsRating();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  int GetChooseNums() const { return chooseNums_; }
  void OnPaint(kit::IRenderTarget* rt) override;
  SIZE GetDesiredSize(int parentWidth, int parentHeight) override;

 protected:
  void OnMouseMove(UINT flags, POINT pt) override;

 public:
  void OnScaleChanged(int scale) override;
  const kit::SSkinPtr& GetForeSkin() const { return fore_; }

 private:
  kit::SSkinPtr fore_, choose_;
  std::u16string foreName_, chooseName_;
  int gap_ = 0, nums_ = 1, chooseNums_ = 1;
};
