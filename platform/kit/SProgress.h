// SProgress ("progress"): a bar that fills from min to max. `bkgndSkin` is
// drawn over the whole client area, `posSkin` over the filled part (the
// part's width is (value - min) / (max - min) of it; from the bottom when
// `vertical`). Without skins it is drawn in flat colours. Value, range and
// skins can be set at run time.
#pragma once

#include "platform/kit/AttrTable.h"
#include "platform/kit/SWindow.h"

namespace kit {

class SProgress : public SWindow {
  KIT_CLASS_NAME(SProgress, SWindow, u"progress")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  // Clamped to the range; repaints when it changed.
  void SetValue(int value);
  int GetValue() const { return value_; }
  // An empty or reversed range is kept as min = max.
  void SetRange(int min, int max);
  int GetMin() const { return min_; }
  int GetMax() const { return max_; }
  // The filled part of the client rectangle.
  CRect GetPosRect() const;
  void OnPaint(IRenderTarget* rt) override;

 private:
  static const AttrTable<SProgress>& Attributes();

  int min_ = 0, max_ = 100, value_ = 0;
  bool vertical_ = false;
  SSkinPtr bkgndSkin_, posSkin_;
  SColor colorPos_{0x2f, 0x7b, 0xf6, 255}, colorBar_{0xe5, 0xe5, 0xe5, 255};
};

}  // namespace kit
