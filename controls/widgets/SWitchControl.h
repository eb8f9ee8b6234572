// SWitchControl ("switchcontrol"): an on/off switch on the slider. A click
// flips it; with changeTime the thumb slides there in steps and the event
// fires when the slide ends, else it jumps and fires at once. A vertical
// switch lays its parts out with the axes swapped.
#pragma once

#include "platform/kit/SSliderBar.h"

namespace kit {
enum { EVT_SWITCH_SELECT_CHANGE = 10001234 };
struct EventWBSelChanging : EventArgs {
  EventWBSelChanging(SWindow* s, bool on) : EventArgs(s, EVT_SWITCH_SELECT_CHANGE), bSelect(on) {}
  bool bSelect;
};
}  // namespace kit

// The timer period of a slide: range x step / changeTime ms (integer
// division), at least 1 ms; 1 ms for an empty range or no changeTime.
UINT SwitchTickPeriod(int changeTime, int step, int range);

class SWitchControl : public kit::SSliderBar {
  KIT_CLASS_NAME(SWitchControl, kit::SSliderBar, u"switchcontrol")
 public:
  ~SWitchControl() override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void SetState(bool on);
  bool GetState() const { return state_; }
  bool IsAnimating() const { return animating_; }
  kit::CRect GetPartRect(int part) const override;
  void OnPaint(kit::IRenderTarget* rt) override;
  void OnScaleChanged(int scale) override;
  const kit::SSkinPtr& GetSelectSkin() const { return bkgndSkinSelect_; }

 protected:
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnTimer(char id) override;

 private:
  void Toggle();
  void Finish();
  kit::SSkinPtr bkgndSkinSelect_;
  std::u16string selectName_;
  int leftMargin_ = 0, rightMargin_ = 0, topMargin_ = 0, bottomMargin_ = 0;
  bool state_ = false;
  int changeTime_ = 0;
  int step_ = 10;
  bool pressed_ = false, animating_ = false;
};
