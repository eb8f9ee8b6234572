// The pointed tooltip window: a dark rounded box above its element with an
// arrow under it, shown after a short delay; long texts are broken every 50
// characters and "\n" in a text is a line break. A member of the window
// object that shows it, so it never deletes itself.
#pragma once

#include "controls/tooltips/STooltipWnd.h"

class STooltip : public STooltipWnd {
 public:
  explicit STooltip(UINT showDelay);
  ~STooltip() override;
  // "\n" pairs become line breaks, then a break after every 50 characters.
  static std::u16string BreakText(const std::u16string& text);

 protected:
  std::u16string RewriteText(const std::u16string& text) override { return BreakText(text); }
  void PlaceWaiting(POINT) override {}
  RECT PlaceShown(const RECT& sized) override;
};
