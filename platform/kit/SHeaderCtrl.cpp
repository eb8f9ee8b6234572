/*
 * Keeps a row of column items, lays them out left to right by summing their widths, and turns
 * mouse input into clicks and width changes. Painting, hit testing and the sizing grips share
 * GetItemRect, so a width change moves them together. A button press starts either a resize or an
 * item press, held in sizingItem_ and pressItem_ with -1 for none, and the moves and the release
 * follow from that. Insertion and deletion change items_ first, then call the virtual hook, then
 * fire the event, so subclasses are up to date before listeners hear of it.
 */
#include "platform/kit/SHeaderCtrl.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

namespace kit {

namespace {
constexpr int kSizingGrip = 4;
SizeUnit DefaultUnit() {
  SApplication* app = SApplication::getSingletonPtr();
  return app ? app->GetDefUnit() : SizeUnit::kPx;
}
}  // namespace

SHeaderCtrl::SHeaderCtrl() { clickable_ = true; }

bool SHeaderCtrl::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  if (n == u"fixwidth") fixWidth_ = ParseBool(value);
  else if (n == u"sortheader") sortHeader_ = ParseBool(value);
  else if (n == u"itemswapenable") itemSwapEnable_ = ParseBool(value);
  else if (n == u"itemskin") {
    if (SApplication* app = SApplication::getSingletonPtr()) itemSkin_ = app->GetSkin(value);
  } else return SWindow::SetAttribute(rawName, value, loading);
  return true;
}

int SHeaderCtrl::InsertItem(int index, const std::u16string& text, int width, LPARAM data, UINT sortFlag) {
  SHeaderItem item;
  item.text = text;
  item.width.value = float(std::max(width, 0));
  item.width.unit = DefaultUnit();
  item.lParam = data;
  item.sortFlag = sortFlag;
  // After a deletion the count may be taken; two items with one order
  // would show the same column twice.
  item.iOrder = 0;
  // With orders 0, 1, 2 and the middle item deleted, 0 is taken and 1 is free, so the new item
  // gets 1.
  while (std::any_of(items_.begin(), items_.end(), [&](const SHeaderItem& i) { return i.iOrder == item.iOrder; }))
    ++item.iOrder;
  if (index < 0 || index > int(items_.size())) index = int(items_.size());
  items_.insert(items_.begin() + index, item);
  OnItemInserted(index);
  Invalidate();
  EventHeaderItemInserted evt(this, index, item.iOrder);
  FireEvent(evt);
  return index;
}

bool SHeaderCtrl::DeleteItem(int index) {
  if (index < 0 || index >= int(items_.size())) return false;
  int order = items_[index].iOrder;
  items_.erase(items_.begin() + index);
  OnItemDeleted(index);
  if (hotItem_ >= int(items_.size())) hotItem_ = -1;
  // Deletion shifts the later indices, so a press or drag in progress is dropped rather than
  // carried over to a neighbour.
  pressItem_ = sizingItem_ = -1;
  Invalidate();
  EventHeaderItemDeleted evt(this, index, order);
  FireEvent(evt);
  return true;
}

void SHeaderCtrl::DeleteAllItems() {
  if (items_.empty()) return;
  while (!items_.empty()) {
    // Taken from the back, so three items report 2, 1, 0 to the hook and no remaining index
    // shifts; listeners get a single event.
    items_.pop_back();
    OnItemDeleted(int(items_.size()));
  }
  hotItem_ = pressItem_ = sizingItem_ = -1;
  Invalidate();
  EventHeaderItemDeleted evt(this, -1, -1);
  FireEvent(evt);
}

const SHeaderItem* SHeaderCtrl::GetItem(int index) const {
  return index >= 0 && index < int(items_.size()) ? &items_[index] : nullptr;
}

SHeaderItem* SHeaderCtrl::GetItemMutable(int index) {
  return index >= 0 && index < int(items_.size()) ? &items_[index] : nullptr;
}

int SHeaderCtrl::GetItemWidth(int index) const {
  const SHeaderItem* item = GetItem(index);
  return item ? std::max(item->width.ToPixels(GetScale()), 0) : 0;
}

bool SHeaderCtrl::SetItemWidthUnits(int index, int width) {
  SHeaderItem* item = GetItemMutable(index);
  if (!item) return false;
  // Only the number changes; the item keeps its unit.
  item->width.value = float(std::max(width, 0));
  Invalidate();
  return true;
}

int SHeaderCtrl::GetTotalWidth() const {
  int total = 0;
  for (int i = 0; i < GetItemCount(); ++i) total += GetItemWidth(i);
  return total;
}

CRect SHeaderCtrl::GetItemRect(int index) const {
  CRect client = GetClientRect();
  int x = client.left;
  for (int i = 0; i < index && i < GetItemCount(); ++i) x += GetItemWidth(i);
  return CRect(x, client.top, x + GetItemWidth(index), client.bottom);
}

int SHeaderCtrl::HitTest(POINT pt) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemRect(i).Contains(pt)) return i;
  return -1;
}

void SHeaderCtrl::DrawItem(IRenderTarget* rt, const CRect& rc, int index) {
  const SHeaderItem& item = items_[index];
  // Skin states: pressed (2) wins over hot (1).
  int state = index == pressItem_ ? 2 : index == hotItem_ ? 1 : 0;
  if (itemSkin_) itemSkin_->Draw(rt, rc, state);
  CRect text = rc;
  text.Deflate(RECT{6, 0, 6, 0});
  UINT align = GetTextAlign() & (DT_CENTER | DT_RIGHT);
  DrawText(rt, item.text, text, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void SHeaderCtrl::OnPaint(IRenderTarget* rt) {
  SWindow::OnPaint(rt);
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect rc = GetItemRect(i);
    if (!rc.IsEmpty()) DrawItem(rt, rc, i);
  }
}

void SHeaderCtrl::OnLButtonDown(UINT, POINT pt) {
  // Capture keeps the moves and the release coming here when the pointer leaves the header.
  SetCapture();
  int hit = HitTest(pt);
  if (!fixWidth_) {
    for (int i = 0; i < GetItemCount(); ++i) {
      int edge = GetItemRect(i).right;
      // An edge at 100 is gripped from 96 to 103, so the first pixels of the next column resize
      // this one.
      if (pt.x >= edge - kSizingGrip && pt.x < edge + kSizingGrip) {
        sizingItem_ = i;
        sizingStartX_ = pt.x;
        sizingStartW_ = int(items_[i].width.value);
        return;
      }
    }
  }
  pressItem_ = hit;
  Invalidate();
}

void SHeaderCtrl::OnMouseMove(UINT, POINT pt) {
  if (sizingItem_ >= 0) {
    int scale = std::max(GetScale(), 1);
    // Mouse pixels become unscaled units: at scale 150 a drag of 30 pixels adds 20 to the starting
    // width. Measuring from the start of the drag, not from the last move, keeps rounding from
    // adding up.
    int width = std::max(sizingStartW_ + (pt.x - sizingStartX_) * 100 / scale, 0);
    SetItemWidthUnits(sizingItem_, width);
    EventHeaderItemChanging evt(this, sizingItem_, GetItemWidth(sizingItem_));
    FireEvent(evt);
    return;
  }
  int hit = HitTest(pt);
  if (hit != hotItem_) {
    hotItem_ = hit;
    Invalidate();
  }
}

void SHeaderCtrl::OnLButtonUp(UINT, POINT pt) {
  ReleaseCapture();
  if (sizingItem_ >= 0) {
    // A release that ends a resize fires no click.
    sizingItem_ = -1;
    return;
  }
  // The press is cleared before the event, so a handler that changes the items finds no press left
  // over.
  int pressed = pressItem_;
  pressItem_ = -1;
  Invalidate();
  if (pressed >= 0 && pressed == HitTest(pt)) {
    EventHeaderClick evt(this, pressed);
    FireEvent(evt);
  }
}

void SHeaderCtrl::OnMouseLeave() {
  hotItem_ = -1;
  SWindow::OnMouseLeave();
  Invalidate();
}

}  // namespace kit
