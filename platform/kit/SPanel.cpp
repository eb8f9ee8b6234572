/*
 * Gives an element its own scroll bars and, built on that, a view that moves its children over a
 * larger content area. Each bar keeps range, page, position and visibility in an SScrollBarInfo,
 * from which the bar and thumb rectangles are worked out afresh for painting and for the mouse.
 * Wheel, bar presses and thumb drags end in the virtual OnScroll, which clamps and stores the
 * position; SScrollView's override then lays its children out again at the new offset. That layout
 * also decides which bars are shown and sets their range and page.
 */
#include "platform/kit/SPanel.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

namespace kit {

SPanel::SPanel() { clickable_ = true; }

// A number that does not parse or is out of range leaves the old setting, yet the attribute still
// counts as taken and does not reach SWindow. A bar width of 0 is accepted, a scroll speed of 0 is
// not.
bool SPanel::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  int iv = 0;
  if (n == u"scrollspeed") {
    if (ParseInt(value, iv) && iv > 0) scrollSpeed_ = iv;
    return true;
  }
  if (n == u"sbarrowsize" || n == u"sbwidth") {
    if (ParseInt(value, iv) && iv >= 0) sbWidth_ = iv;
    return true;
  }
  if (n == u"sbskin") {
    if (SApplication* app = SApplication::getSingletonPtr()) sbSkin_ = app->GetSkin(value);
    return true;
  }
  return SWindow::SetAttribute(rawName, value, loading);
}

int SPanel::GetSbWidth() const { return sbWidth_ * GetScale() / 100; }

// A reversed range collapses to min. The position is clamped again because the new limits may
// exclude it; MaxPos never falls below min, which std::clamp needs.
void SPanel::SetScrollRange(bool vertical, int min, int max) {
  SScrollBarInfo& b = ScrollInfo(vertical);
  b.min = min;
  b.max = std::max(min, max);
  b.pos = std::clamp(b.pos, b.min, b.MaxPos());
}

void SPanel::SetScrollPage(bool vertical, int page) {
  SScrollBarInfo& b = ScrollInfo(vertical);
  b.page = std::max(page, 0);
  b.pos = std::clamp(b.pos, b.min, b.MaxPos());
}

void SPanel::SetScrollPos(bool vertical, int pos) {
  SScrollBarInfo& b = ScrollInfo(vertical);
  b.pos = std::clamp(pos, b.min, b.MaxPos());
  Invalidate();
}

void SPanel::ShowScrollBar(bool vertical, bool show) {
  ScrollInfo(vertical).shown = show;
  Invalidate();
}

CRect SPanel::GetViewRect() const {
  CRect rc = GetClientRect();
  int w = GetSbWidth();
  if (vbar_.shown) rc.right = std::max(rc.left, rc.right - w);
  if (hbar_.shown) rc.bottom = std::max(rc.top, rc.bottom - w);
  return rc;
}

// With both bars shown, each stops one bar width short of the shared corner, which DrawScrollBars
// fills. A hidden bar gives an empty rectangle, and callers rely on that to skip it.
CRect SPanel::BarRect(bool vertical) const {
  CRect rc = GetClientRect();
  int w = GetSbWidth();
  if (vertical) {
    if (!vbar_.shown) return CRect();
    return CRect(rc.right - w, rc.top, rc.right, hbar_.shown ? rc.bottom - w : rc.bottom);
  }
  if (!hbar_.shown) return CRect();
  return CRect(rc.left, rc.bottom - w, vbar_.shown ? rc.right - w : rc.right, rc.bottom);
}

CRect SPanel::ThumbRect(bool vertical) const {
  const SScrollBarInfo& b = vertical ? vbar_ : hbar_;
  CRect bar = BarRect(vertical);
  if (bar.IsEmpty()) return CRect();
  int length = vertical ? bar.Height() : bar.Width();
  int range = b.max - b.min + 1;
  // The thumb takes the page's share of the bar, at least 16 pixels but never more than the bar.
  // With a bar of 200, a range of 0 to 399 and a page of 100 it is 200 * 100 / 400 = 50.
  int thumb = range > 0 ? std::clamp(int(int64_t(length) * std::max(b.page, 1) / range), std::min(16, length), length)
                        : length;
  // Travel is mapped to the reachable positions, not to the whole range, so the thumb meets the
  // bar's end exactly at MaxPos. With the same numbers travel is 150 and span 300, so position 150
  // gives offset 75.
  int travel = length - thumb, span = b.MaxPos() - b.min;
  int offset = span > 0 ? int(int64_t(travel) * (b.pos - b.min) / span) : 0;
  if (vertical) return CRect(bar.left, bar.top + offset, bar.right, bar.top + offset + thumb);
  return CRect(bar.left + offset, bar.top, bar.left + offset + thumb, bar.bottom);
}

// pos counts only for the two thumb codes. The result is false for an unknown code and also when
// the clamped position equals the old one, so an override can skip its work when nothing moved.
bool SPanel::OnScroll(bool vertical, int code, int pos) {
  SScrollBarInfo& b = ScrollInfo(vertical);
  int line = std::max(GetScrollLineSize(vertical), 1);
  int next = b.pos;
  switch (code) {
    case kScrollLineUp: next -= line; break;
    case kScrollLineDown: next += line; break;
    case kScrollPageUp: next -= std::max(b.page, 1); break;
    case kScrollPageDown: next += std::max(b.page, 1); break;
    case kScrollThumbPosition:
    case kScrollThumbTrack: next = pos; break;
    case kScrollTop: next = b.min; break;
    case kScrollBottom: next = b.MaxPos(); break;
    default: return false;
  }
  next = std::clamp(next, b.min, b.MaxPos());
  if (next == b.pos) return false;
  b.pos = next;
  Invalidate();
  return true;
}

bool SPanel::BarPress(POINT pt) {
  for (bool vertical : {true, false}) {
    CRect bar = BarRect(vertical);
    if (!bar.Contains(pt)) continue;
    CRect thumb = ThumbRect(vertical);
    if (thumb.Contains(pt)) {
      // OnMouseMove works from the press point and the position at that moment, so both are stored
      // together. The capture keeps moves coming while the pointer is off the panel.
      dragBar_ = vertical ? 1 : 0;
      dragOrigin_ = vertical ? pt.y : pt.x;
      dragPos_ = ScrollInfo(vertical).pos;
      SetCapture();
    } else {
      bool before = vertical ? pt.y < thumb.top : pt.x < thumb.left;
      OnScroll(vertical, before ? kScrollPageUp : kScrollPageDown, 0);
    }
    // The press is used up even when paging changed nothing, as at the end of the range.
    return true;
  }
  return false;
}

void SPanel::OnLButtonDown(UINT flags, POINT pt) {
  if (BarPress(pt)) return;
  SWindow::OnLButtonDown(flags, pt);
}

void SPanel::OnLButtonUp(UINT flags, POINT pt) {
  if (dragBar_ >= 0) {
    bool vertical = dragBar_ == 1;
    dragBar_ = -1;
    ReleaseCapture();
    // This passes the current position, so SPanel::OnScroll finds no change and returns false; the
    // call serves overrides that want to know the drag has ended.
    OnScroll(vertical, kScrollThumbPosition, ScrollInfo(vertical).pos);
    return;
  }
  SWindow::OnLButtonUp(flags, pt);
}

void SPanel::OnMouseMove(UINT flags, POINT pt) {
  if (dragBar_ < 0) {
    SetMsgHandled(FALSE);
    return;
  }
  bool vertical = dragBar_ == 1;
  const SScrollBarInfo& b = ScrollInfo(vertical);
  CRect bar = BarRect(vertical), thumb = ThumbRect(vertical);
  int travel = (vertical ? bar.Height() - thumb.Height() : bar.Width() - thumb.Width());
  int span = b.MaxPos() - b.min;
  if (travel <= 0 || span <= 0) return;
  int moved = (vertical ? pt.y : pt.x) - dragOrigin_;
  // Counted from the press rather than from the last move, so rounding does not add up. With span
  // 300 and travel 150, a move of 10 pixels adds 20.
  OnScroll(vertical, kScrollThumbTrack, dragPos_ + int(int64_t(moved) * span / travel));
}

BOOL SPanel::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_MOUSEWHEEL) {
    int delta = short(HIWORD(wp));
    // The wheel drives the horizontal bar only when that is the one bar shown. With neither shown,
    // the test below marks the message unhandled.
    bool vertical = vbar_.shown || !hbar_.shown;
    if (!ScrollInfo(vertical).shown) {
      SetMsgHandled(FALSE);
      return TRUE;
    }
    OnScroll(vertical, delta > 0 ? kScrollLineUp : kScrollLineDown, 0);
    return TRUE;
  }
  return SWindow::ProcessSwndMessage(msg, wp, lp, result);
}

void SPanel::DrawScrollBars(IRenderTarget* rt) {
  for (bool vertical : {true, false}) {
    CRect bar = BarRect(vertical);
    if (bar.IsEmpty()) continue;
    CRect thumb = ThumbRect(vertical);
    if (sbSkin_) {
      sbSkin_->Draw(rt, bar, 0);
      sbSkin_->Draw(rt, thumb, dragBar_ == (vertical ? 1 : 0) ? 2 : 1);
    } else {
      rt->FillRect(bar, SColor{0xf0, 0xf0, 0xf0, 255});
      CRect t = thumb;
      t.Deflate(RECT{2, 2, 2, 2});
      rt->FillRoundRect(t, POINT{4, 4}, SColor{0xc1, 0xc1, 0xc1, 255});
    }
  }
  if (vbar_.shown && hbar_.shown) {
    CRect rc = GetClientRect();
    int w = GetSbWidth();
    rt->FillRect(CRect(rc.right - w, rc.bottom - w, rc.right, rc.bottom), SColor{0xf0, 0xf0, 0xf0, 255});
  }
}

void SPanel::DrawTree(IRenderTarget* rt) {
  if (!IsVisible() || GetWindowRect().IsEmpty()) return;
  rt->PushClipRect(GetWindowRect());
  BeforePaint(rt);
  OnPaint(rt);
  // Children never paint over the bars.
  rt->PushClipRect(GetViewRect());
  for (size_t i = 0; i < GetChildrenCount(); ++i) GetChild(i)->DrawTree(rt);
  // Only the inner clip ends here: the bars lie outside the view rectangle but must stay within
  // the window rectangle.
  rt->PopClip();
  DrawScrollBars(rt);
  rt->PopClip();
}

bool SScrollView::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  if (EqualsNoCase(rawName, u"viewSize")) {
    auto parts = Split(value, u',');
    if (parts.size() != 2) return false;
    // Both halves are parsed into locals first, so a bad second half leaves the old size whole.
    SLayoutSize w, h;
    SizeUnit unit = SApplication::getSingletonPtr() ? SApplication::getSingletonPtr()->GetDefUnit() : SizeUnit::kPx;
    if (!ParseLayoutSize(Trim(parts[0]), unit, w) || !ParseLayoutSize(Trim(parts[1]), unit, h)) return false;
    viewW_ = w, viewH_ = h;
    if (!loading) RequestRelayout();
    return true;
  }
  return SPanel::SetAttribute(rawName, value, loading);
}

void SScrollView::UpdateChildrenPosition() {
  CRect client = GetClientRect();
  int scale = GetScale();
  int sb = GetSbWidth();
  RECT pad = GetPadding();
  int padW = pad.left + pad.right, padH = pad.top + pad.bottom;
  // A wrap-content view takes the height its children want at the view's
  // width (the width the bar leaves when the content is taller).
  auto contentHeight = [&](int width) {
    return viewH_.IsWrapContent() ? MeasureChildren(width - padW, 10000).cy + padH : viewH_.ToPixels(scale);
  };
  int cw = viewW_.IsMatchParent() || viewW_.ToPixels(scale) <= 0 ? client.Width() : viewW_.ToPixels(scale);
  int ch = contentHeight(cw);
  if (ch <= 0) ch = client.Height();
  bool v = ch > client.Height();
  if (v && viewW_.IsMatchParent()) {
    // The bar narrows content that matches the view's width, so its height is measured again, as
    // children may need more height in less width.
    cw = client.Width() - sb;
    ch = std::max(contentHeight(cw), 1);
  }
  bool h = cw > client.Width() - (v ? sb : 0);
  // The horizontal bar takes height in turn and can force the vertical one. In a 300 by 200 client
  // with 12 pixel bars, content of 400 by 195 fits in height at first, but not in the 188 left.
  if (h && !v) v = ch > client.Height() - sb;
  // The flags must be set before GetViewRect, which subtracts the shown bars.
  vbar_.shown = v, hbar_.shown = h;
  CRect view = GetViewRect();
  // The maximum is inclusive, hence the minus 1: a height of 500 with a page of 200 gives MaxPos
  // 499 - 200 + 1 = 300.
  SetScrollRange(true, 0, ch - 1);
  SetScrollPage(true, view.Height());
  SetScrollRange(false, 0, cw - 1);
  SetScrollPage(false, view.Width());
  // The positions are read only after the setters above, which pull them back when the content has
  // shrunk.
  CRect content(view.left - hbar_.pos, view.top - vbar_.pos, view.left - hbar_.pos + cw, view.top - vbar_.pos + ch);
  content.Deflate(pad);
  LayoutChildrenIn(content);
}

bool SScrollView::OnScroll(bool vertical, int code, int pos) {
  if (!SPanel::OnScroll(vertical, code, pos)) return false;
  UpdateChildrenPosition();
  return true;
}

}  // namespace kit
