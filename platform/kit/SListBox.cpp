/*
 * Shows text rows that are plain records, not elements, all of one height, so a row's place
 * follows from its index and the scroll position. curSel_ is the selected row; hot_ is the row
 * under the pointer, or the highlighted row in drop-down mode. Both are -1 for none and move along
 * when rows are inserted or deleted. SetCurSel changes the selection without events, while clicks
 * and keys go through SelectByUser, which fires them and can be cancelled. Changes to the row
 * count or height must be followed by UpdateScrollBar.
 */
#include "platform/kit/SListBox.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

namespace kit {

SListBox::SListBox() { focusable_ = true; }

bool SListBox::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  SApplication* app = SApplication::getSingletonPtr();
  int iv = 0;
  SLayoutSize ls;
  if (n == u"itemheight") {
    if (ParseLayoutSize(value, app ? app->GetDefUnit() : SizeUnit::kPx, ls)) SetItemHeight(ls);
  } else if (n == u"itempadding") {
    if (ParseInt(value, iv)) itemPadding_ = std::max(iv, 0);
  } else if (n == u"hottrack") {
    hotTrack_ = ParseBool(value);
  } else if (n == u"cursel") {
    // Rows from the layout come after the attributes; applied at the end.
    if (ParseInt(value, iv)) pendingSel_ = iv;
    if (!loading) SetCurSel(iv);
  } else if (n == u"iconskin") {
    iconSkin_ = app ? app->GetSkin(value) : nullptr;
  } else if (n == u"itemskin") {
    itemSkin_ = app ? app->GetSkin(value) : nullptr;
  } else if (n == u"coloritembkgnd") {
    if (app) app->ParseColor(value, colorItemBkgnd_);
  } else if (n == u"coloritemhotbkgnd") {
    if (app) app->ParseColor(value, colorItemHotBkgnd_);
  } else if (n == u"coloritemselbkgnd") {
    if (app) app->ParseColor(value, colorItemSelBkgnd_);
  } else if (n == u"colorseltext") {
    if (app) app->ParseColor(value, colorSelText_);
  } else {
    return SPanel::SetAttribute(rawName, value, loading);
  }
  if (!loading) Invalidate();
  return true;
}

// A text attribute, even an empty one, wins over the item's element content. A missing icon falls
// back to defaultIcon and missing data to 0.
void AddListItemsFromXml(SListBox* list, pugi::xml_node items, int defaultIcon) {
  SApplication* app = SApplication::getSingletonPtr();
  for (auto item : items.children("item")) {
    std::u16string text = FromUtf8(item.attribute("text") ? item.attribute("text").value() : item.text().get());
    if (app) text = app->ResolveText(Trim(text));
    list->AddString(text, item.attribute("icon").as_int(defaultIcon), LPARAM(item.attribute("data").as_llong(0)));
  }
}

void SListBox::OnInitFinished(pugi::xml_node node) {
  AddListItemsFromXml(this, node.child("items"));
  // Uses SetCurSel, so loading fires no selection events, and an index beyond the loaded rows is
  // refused and leaves the selection as it was.
  if (pendingSel_ >= 0) SetCurSel(pendingSel_);
  pendingSel_ = -1;
}

int SListBox::AddString(const std::u16string& text, int icon, LPARAM data) { return InsertString(-1, text, icon, data); }

int SListBox::InsertString(int index, const std::u16string& text, int icon, LPARAM data) {
  // Any index outside the list, such as the -1 from AddString, appends; the return value is the
  // index really used.
  if (index < 0 || index > GetCount()) index = GetCount();
  items_.insert(items_.begin() + index, SListBoxItem{text, icon, data});
  // Rows at and after the new one move down with their marks.
  if (curSel_ >= index) ++curSel_;
  if (hot_ >= index) ++hot_;
  UpdateScrollBar();
  Invalidate();
  return index;
}

bool SListBox::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return false;
  items_.erase(items_.begin() + index);
  // Deleting the selected row leaves no selection and fires no event. A later mark moves up: with
  // row 5 selected, deleting row 2 makes it 4.
  if (curSel_ == index) curSel_ = -1;
  else if (curSel_ > index) --curSel_;
  if (hot_ == index) hot_ = -1;
  else if (hot_ > index) --hot_;
  UpdateScrollBar();
  Invalidate();
  return true;
}

void SListBox::DeleteAll() {
  items_.clear();
  curSel_ = hot_ = -1;
  UpdateScrollBar();
  Invalidate();
}

std::u16string SListBox::GetText(int index) const {
  return index >= 0 && index < GetCount() ? items_[size_t(index)].text : std::u16string();
}

bool SListBox::SetItemText(int index, const std::u16string& text) {
  if (index < 0 || index >= GetCount()) return false;
  items_[size_t(index)].text = text;
  InvalidateItem(index);
  return true;
}

LPARAM SListBox::GetItemData(int index) const {
  return index >= 0 && index < GetCount() ? items_[size_t(index)].data : 0;
}

bool SListBox::SetItemData(int index, LPARAM data) {
  if (index < 0 || index >= GetCount()) return false;
  items_[size_t(index)].data = data;
  return true;
}

int SListBox::GetItemIcon(int index) const {
  return index >= 0 && index < GetCount() ? items_[size_t(index)].icon : -1;
}

bool SListBox::SetItemIcon(int index, int icon) {
  if (index < 0 || index >= GetCount()) return false;
  items_[size_t(index)].icon = icon;
  InvalidateItem(index);
  return true;
}

// Matches the whole text exactly, case included, unlike the prefix search of LB_FINDSTRING. The
// search includes start itself and does not wrap round.
int SListBox::FindString(int start, std::u16string_view text) const {
  for (int i = std::max(start, 0); i < GetCount(); ++i)
    if (items_[size_t(i)].text == text) return i;
  return -1;
}

// -1 clears the selection. Other values outside the list are refused, while setting the current
// row again succeeds without a repaint.
bool SListBox::SetCurSel(int index) {
  if (index < -1 || index >= GetCount()) return false;
  if (index == curSel_) return true;
  InvalidateItem(curSel_);
  curSel_ = index;
  InvalidateItem(curSel_);
  return true;
}

// Returns true only when the selection was changed and announced; an invalid row, the current row
// or a cancelled change gives false. The changed event comes last, when the new row is already
// selected and scrolled into view.
bool SListBox::SelectByUser(int index) {
  if (index < 0 || index >= GetCount() || index == curSel_) return false;
  int old = curSel_;
  EventLBSelChanging changing(this, old, index);
  FireEvent(changing);
  if (changing.bCancel) return false;
  SetCurSel(index);
  EnsureVisible(index);
  EventLBSelChanged changed(this, old, index);
  FireEvent(changed);
  return true;
}

// A special size has no pixel value and gives 0. The row methods take a height below 1 as having
// no rows to place, hit or draw.
int SListBox::ItemHeightAt(int scale) const {
  if (itemHeight_.IsSpecial()) return 0;
  return std::max(itemHeight_.ToPixels(scale), 0);
}

void SListBox::SetItemHeight(const SLayoutSize& height) {
  itemHeight_ = height;
  UpdateScrollBar();
  Invalidate();
}

CRect SListBox::GetItemRect(int index) const {
  int h = GetItemHeight();
  if (index < 0 || index >= GetCount() || h < 1) return CRect();
  CRect view = GetViewRect();
  // With height 20 and scroll position 50, row 3 starts 60 - 50 = 10 pixels below the top of the
  // view. The result may lie partly or wholly outside the view.
  int top = view.top + index * h - vbar_.pos;
  return CRect(view.left, top, view.right, top + h);
}

int SListBox::HitTest(POINT pt) const {
  int h = GetItemHeight();
  CRect view = GetViewRect();
  if (h < 1 || !view.Contains(pt)) return -1;
  // The reverse of GetItemRect: a point 15 pixels down at scroll position 50 with height 20 gives
  // 65 / 20 = row 3. The blank area below the last row gives -1.
  int index = (pt.y - view.top + vbar_.pos) / h;
  return index < GetCount() ? index : -1;
}

int SListBox::GetTopIndex() const {
  int h = GetItemHeight();
  return h < 1 ? 0 : vbar_.pos / h;
}

void SListBox::SetTopIndex(int index) {
  int h = GetItemHeight();
  if (h < 1) return;
  // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs a low bound
  // no greater than the high one.
  SetScrollPos(true, std::clamp(index, 0, std::max(GetCount() - 1, 0)) * h);
}

void SListBox::EnsureVisible(int index) {
  int h = GetItemHeight();
  if (h < 1 || index < 0 || index >= GetCount()) return;
  int viewH = GetViewRect().Height();
  int top = index * h;
  // Scrolls no further than needed. With height 20, a view of 100 and position 0, row 7 ends at
  // 160, so the position becomes 60 and the row sits at the bottom edge.
  if (top < vbar_.pos) SetScrollPos(true, top);
  else if (top + h > vbar_.pos + viewH) SetScrollPos(true, top + h - viewH);
}

int SListBox::GetPageRows() const {
  int h = GetItemHeight();
  // Counts whole rows only, and at least 1 so that the page keys still move in a very low view.
  return h < 1 ? 1 : std::max(GetViewRect().Height() / h, 1);
}

void SListBox::SetHotItem(int index) {
  // An invalid index clears the hot row instead of being refused as in SetCurSel.
  if (index < -1 || index >= GetCount()) index = -1;
  if (index == hot_) return;
  InvalidateItem(hot_);
  hot_ = index;
  InvalidateItem(hot_);
}

void SListBox::InvalidateItem(int index) {
  // An index of -1 gives an empty rectangle, so callers can pass an old mark without checking it.
  CRect rc = GetItemRect(index);
  if (!rc.IsEmpty()) InvalidateRect(rc);
}

int SListBox::MeasureItemWidth(int index, int scale) const {
  if (index < 0 || index >= GetCount()) return 0;
  // Follows the layout in DrawItem: padding at both ends, plus the icon and one more padding when
  // there is an icon. Padding 4 at 150 percent gives 12 for the ends and 6 after the icon.
  int width = 2 * itemPadding_ * scale / 100;
  if (iconSkin_ && items_[size_t(index)].icon >= 0) width += iconSkin_->GetSkinSize().cx + itemPadding_ * scale / 100;
  const std::u16string& text = items_[size_t(index)].text;
  if (!text.empty()) {
    // Large enough that ordinary text is measured in full rather than against the row's present
    // width.
    CRect rc(0, 0, 10000, 10000);
    width += GdiMeasureText(GetFontDesc(), scale, text, DT_SINGLELINE, rc).cx;
  }
  return width;
}

int SListBox::MeasureWidestItem(int scale) const {
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i) widest = std::max(widest, MeasureItemWidth(i, scale));
  return widest;
}

void SListBox::UpdateScrollBar() {
  int h = GetItemHeight();
  int total = h < 1 ? 0 : GetCount() * h;
  int viewH = GetClientRect().Height();
  bool show = total > viewH && viewH > 0;
  if (show != vbar_.shown) ShowScrollBar(true, show);
  // The range includes its upper end, so ten rows of 20 pixels run from 0 to 199.
  SetScrollRange(true, 0, std::max(total - 1, 0));
  // The view is read only after the bar has been shown or hidden above, so the page matches the
  // present layout.
  SetScrollPage(true, std::max(GetViewRect().Height(), 0));
}

void SListBox::UpdateChildrenPosition() {
  UpdateScrollBar();
  SPanel::UpdateChildrenPosition();
}

int SListBox::GetScrollLineSize(bool vertical) {
  int h = GetItemHeight();
  return vertical && h >= 1 ? h : SPanel::GetScrollLineSize(vertical);
}

SIZE SListBox::GetDesiredSize(int parentWidth, int parentHeight) {
  SIZE s = SPanel::GetDesiredSize(parentWidth, parentHeight);
  const SLayoutParam& lp = GetLayoutParam();
  // Wrapping measures the text of every row, so its cost grows with the list. The base size stays
  // as the minimum.
  if (lp.width.IsWrapContent()) s.cx = std::max<LONG>(s.cx, MeasureWidestItem(GetScale()));
  if (lp.height.IsWrapContent()) s.cy = std::max<LONG>(s.cy, GetCount() * GetItemHeight());
  s.cx = std::max<LONG>(s.cx, 0);
  s.cy = std::max<LONG>(s.cy, 0);
  return s;
}

void SListBox::OnPaint(IRenderTarget* rt) {
  SPanel::OnPaint(rt);
  int h = GetItemHeight();
  if (h < 1 || items_.empty()) return;  // no rows to draw at zero height
  CRect view = GetViewRect();
  SColor text = rt->GetTextColor();
  // Starts at the first row that is at least partly in view and stops at the first one below it,
  // so the cost depends on the view and not on the row count.
  for (int i = GetTopIndex(); i < GetCount(); ++i) {
    CRect rc = GetItemRect(i);
    if (rc.top >= view.bottom) break;
    // DrawItem may leave the selected text colour set; without this reset the rows after the
    // selected one would inherit it.
    rt->SetTextColor(text);
    DrawItem(rt, rc, i);
  }
}

void SListBox::DrawItem(IRenderTarget* rt, const CRect& rc, int index) {
  // A drop-down highlights hot_ with the selected look and does not mark curSel_. Elsewhere hot_
  // gets its own, weaker look, and only with hotTrack_ on.
  bool selected = dropDownMode_ ? index == hot_ : index == curSel_;
  bool hot = !dropDownMode_ && index == hot_ && hotTrack_;
  SColor bk = selected ? colorItemSelBkgnd_ : hot ? colorItemHotBkgnd_ : colorItemBkgnd_;
  // An item skin replaces all three background colours; its states are 0 normal, 1 hot and 2
  // selected.
  if (itemSkin_) itemSkin_->Draw(rt, rc, selected ? 2 : hot ? 1 : 0);
  else if (!bk.IsTransparent()) rt->FillRect(rc, bk);
  int scale = GetScale();
  int pad = itemPadding_ * scale / 100;
  CRect content = rc;
  content.left += pad;
  content.right -= pad;
  const SListBoxItem& item = items_[size_t(index)];
  if (iconSkin_ && item.icon >= 0) {
    SIZE is = iconSkin_->GetSkinSize();
    int top = rc.top + (rc.Height() - is.cy) / 2;
    iconSkin_->Draw(rt, CRect(content.left, top, content.left + is.cx, top + is.cy), item.icon);
    content.left += is.cx + pad;
  }
  if (selected && !colorSelText_.IsTransparent()) rt->SetTextColor(colorSelText_);
  if (!item.text.empty() && content.right > content.left)
    rt->DrawText(item.text, content, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
}

void SListBox::OnLButtonDown(UINT flags, POINT pt) {
  // The scroll bar gets the press first, so using it neither moves the focus nor selects a row.
  if (BarPress(pt)) return;
  if (IsFocusable()) SetFocus();
  if (dropDownMode_) return;
  int index = HitTest(pt);
  if (index >= 0) SelectByUser(index);
}

void SListBox::OnLButtonUp(UINT flags, POINT pt) {
  // Selection happens on the press, so the release matters only for ending a scroll bar drag.
  if (dragBar_ >= 0) SPanel::OnLButtonUp(flags, pt);
}

void SListBox::OnLButtonDblClk(UINT flags, POINT pt) {
  if (dropDownMode_) return;
  int index = HitTest(pt);
  if (index < 0) {
    // Off the rows this counts as a plain press, so quick repeated clicks still reach BarPress.
    OnLButtonDown(flags, pt);
    return;
  }
  // The result is ignored on purpose of the event below, which is fired even when the row was
  // already selected or the change was cancelled.
  SelectByUser(index);
  EventLBDbClick evt(this, index);
  FireEvent(evt);
}

void SListBox::OnMouseMove(UINT flags, POINT pt) {
  // During a scroll bar drag the moves belong to SPanel and leave the hot row alone.
  if (dragBar_ >= 0) {
    SPanel::OnMouseMove(flags, pt);
    return;
  }
  if (!hotTrack_) return;
  int index = HitTest(pt);
  // The cursor of a drop-down stays where it was when the pointer leaves.
  if (index >= 0 || !dropDownMode_) SetHotItem(index);
}

void SListBox::OnMouseLeave() {
  SPanel::OnMouseLeave();
  if (!dropDownMode_) SetHotItem(-1);
}

// Returns -2 for an empty list or a key that does not navigate, keeping it apart from -1, no row.
// From row 3 of 10 with 5 rows to a page, VK_NEXT gives 8 and VK_PRIOR gives 0. With no starting
// row, up and down both go to row 0.
int SListBox::NavigateTarget(UINT vk, int from) const {
  int last = GetCount() - 1;
  if (last < 0) return -2;
  int page = GetPageRows();
  switch (vk) {
    case VK_UP: return from < 0 ? 0 : std::max(from - 1, 0);
    case VK_DOWN: return from < 0 ? 0 : std::min(from + 1, last);
    case VK_PRIOR: return std::max((from < 0 ? 0 : from) - page, 0);
    case VK_NEXT: return std::min((from < 0 ? 0 : from) + page, last);
    case VK_HOME: return 0;
    case VK_END: return last;
    default: return -2;
  }
}

void SListBox::OnKeyDown(UINT vk, UINT, UINT) {
  int target = NavigateTarget(vk, curSel_);
  if (target == -2) {
    SetMsgHandled(FALSE);
    return;
  }
  // When the selection stays, as at either end of the list or after a cancelled change, the
  // current row is still scrolled back into view.
  if (!SelectByUser(target)) EnsureVisible(curSel_);
}

}  // namespace kit
