// SSliderBar: a value between a minimum and a maximum shown as a thumb on a
// rail; horizontal unless vertical. Parts are hit-tested for presses.
#pragma once

#include "platform/kit/SWindow.h"

namespace kit {

enum SliderPart { kSliderNone = -1, kSliderThumb = 0, kSliderPos = 1, kSliderRail = 2 };

class SSliderBar : public SWindow {
  KIT_CLASS_NAME(SSliderBar, SWindow, u"sliderbar")
 public:
  SSliderBar();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void SetRange(int min, int max);
  int GetMin() const { return min_; }
  int GetMax() const { return max_; }
  // Clamped to the range.
  void SetValue(int value);
  int GetValue() const { return value_; }
  bool IsVertical() const { return vertical_; }
  virtual CRect GetPartRect(int part) const;
  int HitTest(POINT pt) const;
  void OnPaint(IRenderTarget* rt) override;

 protected:
  int min_ = 0, max_ = 100, value_ = 0;
  bool vertical_ = false;
  SSkinPtr bkgndSkin_, thumbSkin_;
};

}  // namespace kit
