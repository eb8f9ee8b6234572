/*
 * Keeps a value within a range and paints the share reached as a filled bar. Number attributes and
 * run-time calls both go through SetRange and SetValue, which clamp and ask for a repaint; OnPaint
 * then takes the filled part from GetPosRect.
 */
#include "platform/kit/SProgress.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

namespace kit {

namespace {
SApplication* App() { return SApplication::getSingletonPtr(); }
bool IntValue(const std::u16string& v, int& out) { return ParseInt(Trim(v), out); }
}  // namespace

const AttrTable<SProgress>& SProgress::Attributes() {
  using P = SProgress;
  using V = const std::u16string&;
  // Built on the first call and never freed. The number handlers return false for text that does
  // not parse and leave the bar as it was.
  static const auto kTable = new AttrTable<SProgress>({
      {u"value",
       [](P& p, V v, bool) {
         int n = 0;
         return IntValue(v, n) && (p.SetValue(n), true);
       }},
      {u"min",
       [](P& p, V v, bool) {
         int n = 0;
         // A min above max lifts max with it: 150 on 0 to 100 gives 150 to 150, and a later max of
         // 200 opens the range again.
         return IntValue(v, n) && (p.SetRange(n, std::max(n, p.max_)), true);
       }},
      {u"max",
       [](P& p, V v, bool) {
         int n = 0;
         return IntValue(v, n) && (p.SetRange(std::min(n, p.min_), n), true);
       }},
      {u"vertical", [](P& p, V v, bool) { return p.vertical_ = ParseBool(v), true; }},
      {u"bkgndskin", [](P& p, V v, bool) { return p.bkgndSkin_ = App() ? App()->GetSkin(v) : nullptr, true; }},
      {u"posskin", [](P& p, V v, bool) { return p.posSkin_ = App() ? App()->GetSkin(v) : nullptr, true; }},
      {u"colorpos", [](P& p, V v, bool) { return App() && App()->ParseColor(v, p.colorPos_); }},
      {u"colorbar", [](P& p, V v, bool) { return App() && App()->ParseColor(v, p.colorBar_); }},
  });
  return *kTable;
}

bool SProgress::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  bool found = false;
  bool took = ApplyAttribute(Attributes(), *this, rawName, value, loading, found);
  // A name found in the table stays here even if its value was refused; only unknown names go on
  // to SWindow.
  return found ? took : SWindow::SetAttribute(rawName, value, loading);
}

void SProgress::SetValue(int value) {
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  Invalidate();
}

void SProgress::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  value_ = std::clamp(value_, min_, max_);
  Invalidate();
}

CRect SProgress::GetPosRect() const {
  CRect rc = GetClientRect();
  // An empty range has no share to compute, and this return avoids dividing by zero.
  if (max_ <= min_) return CRect(rc.left, rc.top, rc.left, rc.top);
  double share = double(value_ - min_) / (max_ - min_);
  // The filled length is cut to whole pixels: 25 of 0 to 100 on a height of 200 fills the lowest
  // 50.
  if (vertical_) rc.top = rc.bottom - int(rc.Height() * share);
  else rc.right = rc.left + int(rc.Width() * share);
  return rc;
}

void SProgress::OnPaint(IRenderTarget* rt) {
  PaintBackground(rt);
  CRect client = GetClientRect();
  if (bkgndSkin_) bkgndSkin_->Draw(rt, client, 0);
  else rt->FillRect(client, colorBar_);
  CRect pos = GetPosRect();
  if (pos.IsEmpty()) return;
  if (posSkin_) posSkin_->Draw(rt, pos, 0);
  else rt->FillRect(pos, colorPos_);
}

}  // namespace kit
