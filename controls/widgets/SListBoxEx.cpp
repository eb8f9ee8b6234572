/*
 * Extends the kit's list box with attributes of its own, a size taken from its rows, row painting,
 * a tooltip that follows the hover and type-to-find. Attributes pass through a static table first,
 * and names the table lacks go on to the base class. Sizes are stored in layout units and turned
 * into pixels at each use, while skins are kept with their names so that a scale change can fetch
 * them again. Painting walks the rows in view and hands each padded rectangle to DrawItem, which
 * reads the current and hovered row from base class state.
 */
#include "controls/widgets/SListBoxEx.h"

#include <algorithm>

#include "controls/helpers/DrawHelpers.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/ToolTip.h"

using namespace kit;

namespace {

SApplication* App() { return SApplication::getSingletonPtr(); }
// Pixels are the fallback unit when no application object exists.
SizeUnit DefUnit() { return App() ? App()->GetDefUnit() : SizeUnit::kPx; }

// Writes `out` and `has` only after a successful parse, so a bad value keeps the earlier setting.
// The flag lets DrawItem tell an explicit 0 from an offset that was not given.
bool ParseSize(const std::u16string& v, SLayoutSize& out, bool& has) {
  SLayoutSize ls;
  if (!ParseLayoutSize(Trim(v), DefUnit(), ls)) return false;
  out = ls;
  has = true;
  return true;
}

// Folds A to Z only; any other character has to match exactly.
char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

}  // namespace

const AttrTable<SListBoxEx>& SListBoxEx::Attributes() {
  using L = SListBoxEx;
  using V = const std::u16string&;
  // Built on first use and not freed, so it stays valid for windows that are still alive during
  // shutdown.
  static const auto kTable = new AttrTable<SListBoxEx>({
      {u"imagetype",
       [](L& l, V v, bool) {
         // Exact names only; anything else is refused.
         if (v == u"icon") l.imageType_ = kImageIcon;
         else if (v == u"check") l.imageType_ = kImageCheck;
         else if (v == u"radio") l.imageType_ = kImageRadio;
         else return false;
         return true;
       }},
      {u"checkskin",
       [](L& l, V v, bool) {
         // The name is kept even if no skin comes back, because OnScaleChanged looks the skin up
         // again by it. The comma expression makes the attribute count as accepted in either case.
         l.checkName_ = v;
         return l.checkSkin_ = App() ? App()->GetSkinPool().GetSkin(v, l.GetScale()) : nullptr, true;
       }},
      {u"radioskin",
       [](L& l, V v, bool) {
         l.radioName_ = v;
         return l.radioSkin_ = App() ? App()->GetSkinPool().GetSkin(v, l.GetScale()) : nullptr, true;
       }},
      {u"itempadding",
       [](L& l, V v, bool) {
         // Order is left, top, right, bottom, as GetItemPaddingPx reads it. All four parts are
         // parsed into a local array first, so "4,2,x,2" is refused without changing the old
         // padding.
         auto parts = Split(v, ',');
         if (parts.size() != 4) return false;
         SLayoutSize sizes[4];
         for (size_t i = 0; i < 4; ++i)
           if (!ParseLayoutSize(Trim(parts[i]), DefUnit(), sizes[i])) return false;
         std::copy(sizes, sizes + 4, l.itemPad_);
         return true;
       }},
      {u"interval",
       [](L& l, V v, bool) {
         // Whether an interval was given is of no interest to the readers, so the flag is dropped.
         bool has = false;
         return ParseSize(v, l.interval_, has);
       }},
      {u"text-x", [](L& l, V v, bool) { return ParseSize(v, l.textX_, l.hasTextX_); }},
      {u"text-y", [](L& l, V v, bool) { return ParseSize(v, l.textY_, l.hasTextY_); }},
      {u"icon-x", [](L& l, V v, bool) { return ParseSize(v, l.iconX_, l.hasIconX_); }},
      {u"icon-y", [](L& l, V v, bool) { return ParseSize(v, l.iconY_, l.hasIconY_); }},
      {u"coloritembkgnd2",
       [](L& l, V v, bool) { return App() && App()->ParseColor(v, l.colorItemBkgnd2_); }},
  });
  return *kTable;
}

bool SListBoxEx::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  bool found = false;
  // A name found in the table is settled there: even a refused value is not offered to the base
  // class.
  bool took = ApplyAttribute(Attributes(), *this, rawName, value, loading, found);
  if (found) return took;
  // The kit's skins by name, so a scale change can fetch them again.
  if (EqualsNoCase(rawName, u"iconSkin")) iconName_ = value;
  if (EqualsNoCase(rawName, u"itemSkin")) itemName_ = value;
  return SListBox::SetAttribute(rawName, value, loading);
}

// May return an empty pointer, so callers test it before use.
const SSkinPtr& SListBoxEx::MarkSkin() const {
  return imageType_ == kImageCheck ? checkSkin_ : imageType_ == kImageRadio ? radioSkin_ : iconSkin_;
}

RECT SListBoxEx::GetItemPaddingPx() const {
  int scale = GetScale();
  return RECT{itemPad_[0].ToPixels(scale), itemPad_[1].ToPixels(scale), itemPad_[2].ToPixels(scale),
              itemPad_[3].ToPixels(scale)};
}

int SListBoxEx::GetIntervalPx() const { return interval_.ToPixels(GetScale()); }

// Height for 5 rows of 20 with an interval of 4 is 5 * 20 + 4 * 4 = 116 plus margins and inset:
// there is one gap fewer than there are rows, and none for an empty list. Only one text is
// measured, which keeps long lists cheap.
SIZE SListBoxEx::GetListDesiredSize() const {
  int scale = GetScale();
  RECT margin = GetStyleMargin(), inset = GetInset();
  int width = 0;
  if (const SSkinPtr& mark = MarkSkin()) width += mark->GetSkinSize().cx;
  if (hasIconX_) width += std::max(iconX_.ToPixels(scale), 0);
  if (hasTextX_) width += std::max(textX_.ToPixels(scale), 0);
  // The row with the most characters (the first of them), not the widest in pixels.
  int longest = -1;
  for (int i = 0; i < GetCount(); ++i)
    if (longest < 0 || items_[size_t(i)].text.size() > items_[size_t(longest)].text.size()) longest = i;
  if (longest >= 0) width += MeasureWindowText(const_cast<SListBoxEx*>(this), items_[size_t(longest)].text).cx;
  width += margin.left + margin.right;
  int rows = GetCount();
  int height = margin.top + margin.bottom + rows * GetItemHeight() + std::max(rows - 1, 0) * GetIntervalPx() +
               inset.top + inset.bottom;
  return SIZE{width, height};
}

// The base result stands for an axis with a fixed or parent-based size; only a wrap-content axis
// takes the size of the rows.
SIZE SListBoxEx::GetDesiredSize(int parentWidth, int parentHeight) {
  SIZE s = SListBox::GetDesiredSize(parentWidth, parentHeight);
  const SLayoutParam& lp = GetLayoutParam();
  SIZE rows = GetListDesiredSize();
  if (lp.width.IsWrapContent()) s.cx = rows.cx;
  if (lp.height.IsWrapContent()) s.cy = rows.cy;
  return s;
}

void SListBoxEx::OnScaleChanged(int scale) {
  SListBox::OnScaleChanged(scale);
  if (!App()) return;
  SSkinPool& pool = App()->GetSkinPool();
  // A skin without a recorded name cannot be looked up again and stays as it is.
  auto rescale = [&](SSkinPtr& skin, const std::u16string& name) {
    if (!name.empty()) skin = pool.GetSkin(name, scale);
  };
  rescale(checkSkin_, checkName_);
  rescale(radioSkin_, radioName_);
  rescale(iconSkin_, iconName_);
  rescale(itemSkin_, itemName_);
  Invalidate();
}

void SListBoxEx::OnPaint(IRenderTarget* rt) {
  PaintBackground(rt);
  int h = GetItemHeight();
  if (h >= 1 && !items_.empty()) {
    CRect area = GetViewRect();
    area.Deflate(GetInset());
    rt->PushClipRoundRect(area, GetRound());
    RECT pad = GetItemPaddingPx();
    int interval = GetIntervalPx();
    int top = GetTopIndex();
    // One row past the last, rounded up and with one to spare for a top row that is partly
    // scrolled out: a height of 100 with rows of 30 gives 4 + 1 = 5 rows.
    int last = std::min(GetCount(), top + (area.Height() + h - 1) / h + 1);
    // DrawItem may switch to the selected text colour, so the normal one is remembered here and
    // set again before each row.
    SColor text = rt->GetTextColor();
    for (int i = top; i < last; ++i) {
      CRect rc(area.left, area.top + h * i - vbar_.pos, area.right, area.top + h * (i + 1) - vbar_.pos);
      if (i > 0) rc.Offset(0, interval);
      // The padding comes off before DrawItem runs, so the row's background is inset as well as
      // its content.
      rc.Deflate(pad);
      rt->SetTextColor(text);
      DrawItem(rt, rc, i);
    }
    rt->PopClip();
  }
}

void SListBoxEx::DrawItem(IRenderTarget* rt, const CRect& rc, int index) {
  int scale = GetScale();
  bool current = index == curSel_;
  bool hovered = hotTrack_ && index == hot_;
  // Background: alternate rows, then the current or the hovered look.
  if ((index & 1) && !colorItemBkgnd2_.IsTransparent()) rt->FillRect(rc, colorItemBkgnd2_);
  else if (!colorItemBkgnd_.IsTransparent()) rt->FillRect(rc, colorItemBkgnd_);
  // A row that is both current and hovered takes the current look: frame 2 of the skin, or the
  // selected colour without one.
  if (current || hovered) {
    if (itemSkin_) itemSkin_->Draw(rt, rc, current ? 2 : 1);
    else rt->FillRect(rc, current ? colorItemSelBkgnd_ : colorItemHotBkgnd_);
    // The selected text colour goes with the selected background only: on
    // the pale hovered one (the cursor keys move) it could not be read.
    if (current && !colorSelText_.IsTransparent()) rt->SetTextColor(colorSelText_);
  }
  const SListBoxItem& item = items_[size_t(index)];
  int textLeft = rc.left;
  const SSkinPtr& mark = MarkSkin();
  // An icon of -1 means no mark; the text then starts at the row's left edge unless text-x is set.
  if (item.icon != -1 && mark) {
    SIZE ms = mark->GetSkinSize();
    int x = rc.left + (hasIconX_ ? iconX_.ToPixels(scale) : 0);
    // Without icon-y the mark is centred, so 16 in a row of 30 starts 7 down. A mark taller than
    // the row starts at its top.
    int y = rc.top + (hasIconY_ ? iconY_.ToPixels(scale) : std::max<int>((rc.Height() - ms.cy) / 2, 0));
    int frame = item.icon;
    // For check and radio marks the item's icon value only decides whether a mark is drawn; the
    // frame comes from the row's state.
    if (imageType_ != kImageIcon) frame = itemSkin_ && current ? 2 : itemSkin_ && hovered ? 1 : 0;
    mark->Draw(rt, CRect(x, y, x + ms.cx, y + ms.cy), frame);
    textLeft = x + ms.cx;
  }
  if (item.text.empty()) return;
  CRect textRc = rc;
  // text-x counts from the row's left edge, not from the end of the mark, so it has to leave room
  // for the mark itself.
  textRc.left = hasTextX_ ? rc.left + textX_.ToPixels(scale) : textLeft;
  UINT align = GetTextAlign() & (DT_CENTER | DT_RIGHT);
  UINT fmt = DT_SINGLELINE | DT_END_ELLIPSIS | align;
  // An explicit text-y replaces vertical centring, since the two would fight over the same
  // rectangle.
  if (hasTextY_) textRc.top = rc.top + textY_.ToPixels(scale);
  else fmt |= DT_VCENTER;
  std::u16string shown = App() ? App()->ResolveText(item.text) : item.text;
  if (textRc.right > textRc.left) rt->DrawText(shown, textRc, fmt);
}

void SListBoxEx::OnMouseMove(UINT flags, POINT pt) {
  // The base class updates hot_, so the old value is taken first; the tooltip is touched only when
  // another row becomes hovered, not on each move.
  int before = hot_;
  SListBox::OnMouseMove(flags, pt);
  if (hot_ == before || hot_ == -1) return;
  // The hovered row's text is the list's tooltip.
  SetToolTipText(items_[size_t(hot_)].text);
  if (ISwndContainer* c = GetContainer())
    if (IToolTip* tip = c->GetToolTip()) tip->UpdateTip(GetSwnd(), GetItemRect(hot_), GetToolTipText(), GetScale());
}

// Goes once round the list and reaches `after` last. With 5 rows and after = 3 the order is 4, 0,
// 1, 2, 3, so a row that is the only match is found again. An `after` of -1 starts at row 0.
int SListBoxEx::FindNextByFirstChar(int after, char16_t ch) const {
  int n = GetCount();
  if (n == 0) return -1;
  char16_t want = FoldCase(ch);
  int start = after < 0 ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const std::u16string& text = items_[size_t(i)].text;
    if (!text.empty() && FoldCase(text[0]) == want) return i;
  }
  return -1;
}

void SListBoxEx::OnChar(UINT ch, UINT, UINT) {
  // Control characters such as Enter, Tab and Escape are left unhandled for others to use.
  if (ch < 0x20) {
    SetMsgHandled(FALSE);
    return;
  }
  int found = FindNextByFirstChar(GetCurSel(), char16_t(ch));
  if (found >= 0) SelectByUser(found);
}
