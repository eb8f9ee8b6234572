/*
 * Flips state_ first and then brings the slider's value to the matching end, max_ for on and min_
 * for off. Toggle either starts the slide timer, whose ticks move the value until OnTimer finds it
 * at the end, or sets the value at once; both ways finish in Finish, which fires the event. Clicks
 * and the currentstate attribute both go through Toggle, which ignores requests while a slide is
 * running.
 */
#include "controls/widgets/SWitchControl.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

using namespace kit;

namespace {
constexpr char kTimerSlide = 38;
}

UINT SwitchTickPeriod(int changeTime, int step, int range) {
  if (range <= 0 || changeTime <= 0 || step <= 0) return 1;
  // The product is taken in 64 bits because range times step can exceed an int.
  return UINT(std::max<int64_t>(int64_t(range) * step / changeTime, 1));
}

SWitchControl::~SWitchControl() {
  if (animating_) KillTimer(kTimerSlide);
}

bool SWitchControl::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  int iv = 0;
  if (n == u"left-margin" || n == u"right-margin" || n == u"top-margin" || n == u"bottom-margin" ||
      n == u"changetime") {
    if (!ParseInt(value, iv)) return false;
    (n == u"left-margin" ? leftMargin_ : n == u"right-margin" ? rightMargin_ : n == u"top-margin" ? topMargin_
     : n == u"bottom-margin" ? bottomMargin_ : changeTime_) = iv;
    return true;
  }
  if (n == u"bkgndskinselect") {
    selectName_ = value;
    if (SApplication* app = SApplication::getSingletonPtr())
      bkgndSkinSelect_ = app->GetSkinPool().GetSkin(value, GetScale());
    return true;
  }
  if (n == u"currentstate") {
    // A differing state goes through Toggle even while loading, so it fires the event, and it can
    // slide if changetime was set earlier.
    SetState(kit::ParseSwitch(value));
    return true;
  }
  return SSliderBar::SetAttribute(rawName, value, loading);
}

void SWitchControl::OnScaleChanged(int scale) {
  if (SApplication* app = SApplication::getSingletonPtr(); app && !selectName_.empty())
    bkgndSkinSelect_ = app->GetSkinPool().GetSkin(selectName_, scale);
  SSliderBar::OnScaleChanged(scale);
}

void SWitchControl::SetState(bool on) {
  // state_ already holds the target during a slide, so asking for that same state again does
  // nothing.
  if (on != state_) Toggle();
}

void SWitchControl::Toggle() {
  if (animating_) return;
  state_ = !state_;
  // An empty range or a timer that cannot be set falls through to the immediate jump, so the event
  // still fires.
  if (changeTime_ > 0 && max_ > min_ && SetTimer(kTimerSlide, SwitchTickPeriod(changeTime_, step_, max_ - min_))) {
    animating_ = true;
    return;
  }
  SetValue(state_ ? max_ : min_);
  Finish();
}

void SWitchControl::Finish() {
  // Cleared before the event, so that a handler can switch the state again.
  animating_ = false;
  EventWBSelChanging evt(this, state_);
  FireEvent(evt);
  Invalidate();
}

void SWitchControl::OnTimer(char id) {
  if (id != kTimerSlide) {
    SetMsgHandled(FALSE);
    return;
  }
  // SetValue clamps, so the slide never passes either end.
  if (state_ && value_ < max_) SetValue(value_ + step_);
  else if (!state_ && value_ > min_) SetValue(value_ - step_);
  else {
    KillTimer(kTimerSlide);
    Finish();
  }
}

void SWitchControl::OnLButtonDown(UINT, POINT pt) {
  if (HitTest(pt) != kSliderNone) {
    pressed_ = true;
    SetCapture();
  }
}

void SWitchControl::OnLButtonUp(UINT, POINT) {
  // The release position is not tested: once a press has landed on a part, letting go anywhere
  // flips the switch.
  ReleaseCapture();
  if (!pressed_) return;
  pressed_ = false;
  Toggle();
}

CRect SWitchControl::GetPartRect(int part) const {
  // The slider places the parts along its axis; across it they are centred
  // in a band as thick as the thicker of thumb and background.
  CRect rc = SSliderBar::GetPartRect(part);
  CRect client = GetClientRect();
  bool v = IsVertical();
  int thick = v ? client.Width() : client.Height();
  SIZE thumb = thumbSkin_ ? thumbSkin_->GetSkinSize() : SIZE{thick, thick};
  SIZE bk = bkgndSkin_ ? bkgndSkin_->GetSkinSize() : SIZE{client.Width(), client.Height()};
  auto across = [v](SIZE s) { return int(v ? s.cx : s.cy); };
  // Horizontal, with a client 30 high, a thumb of 20 and a background of 24, the band is 24 and
  // starts at 3. The background spans 3 to 27 and the thumb 5 to 25, before the top and bottom
  // margins trim the thumb.
  int band = std::max(across(thumb), across(bk));
  int start = (v ? client.left : client.top) + (thick - band) / 2;
  int c0, c1;
  if (part == kSliderThumb) {
    c0 = start + (band - across(thumb)) / 2 + topMargin_;
    c1 = start + (band + across(thumb)) / 2 - bottomMargin_;
    // The right margin applies only at the very end; at every other value, including during a
    // slide, the thumb is shifted by the left margin.
    int shift = value_ == max_ ? -rightMargin_ : leftMargin_;
    rc.Offset(v ? 0 : shift, v ? shift : 0);
  } else {
    c0 = start + (band - across(bk)) / 2;
    c1 = c0 + across(bk);
  }
  if (v) rc.left = c0, rc.right = c1;
  else rc.top = c0, rc.bottom = c1;
  return rc;
}

void SWitchControl::OnPaint(IRenderTarget* rt) {
  CRect whole = GetPartRect(-1);
  // state_ changes when a slide starts, so the background shows the new state while the thumb is
  // still moving. Without a select skin, the on state uses the ordinary background.
  if (state_ && bkgndSkinSelect_) bkgndSkinSelect_->Draw(rt, whole, 0);
  else if (bkgndSkin_) bkgndSkin_->Draw(rt, whole, 0);
  else rt->FillRoundRect(whole, POINT{whole.Height(), whole.Height()},
                         state_ ? SColor{0x33, 0x99, 0xff, 255} : SColor{0xcc, 0xcc, 0xcc, 255});
  if (thumbSkin_) thumbSkin_->Draw(rt, GetPartRect(kSliderThumb), 0);
  else rt->FillEllipse(GetPartRect(kSliderThumb), SColor{0xff, 0xff, 0xff, 255});
}
