// SHeaderCtrl: the column header of list views. Items hold text, a width
// (a layout size, drawn at the window's scale), user data, a sort flag and
// the order value given at insertion (the column index). A click on an item
// fires EventHeaderClick; dragging an item's right edge (unless fixWidth)
// fires EventHeaderItemChanging. Inserting and deleting items fire
// EventHeaderItemInserted and EventHeaderItemDeleted, so a list's rows can
// follow its columns.
#pragma once

#include <vector>

#include "platform/kit/SWindow.h"

namespace kit {

enum HeaderEventId {
  EVT_HEADER_CLICK = 15300,
  EVT_HEADER_ITEMCHANGING = 15301,
  EVT_HEADER_ITEMSWAP = 15302,
  EVT_HEADER_ITEMINSERTED = 15303,
  EVT_HEADER_ITEMDELETED = 15304,
};

struct EventHeaderClick : EventArgs {
  EventHeaderClick(SWindow* s, int item) : EventArgs(s, EVT_HEADER_CLICK), iItem(item) {}
  int iItem;
};
struct EventHeaderItemChanging : EventArgs {
  EventHeaderItemChanging(SWindow* s, int item, int width)
      : EventArgs(s, EVT_HEADER_ITEMCHANGING), iItem(item), nWidth(width) {}
  int iItem, nWidth;
};
struct EventHeaderItemSwap : EventArgs {
  EventHeaderItemSwap(SWindow* s, int oldIndex, int newIndex)
      : EventArgs(s, EVT_HEADER_ITEMSWAP), iOldIndex(oldIndex), iNewIndex(newIndex) {}
  int iOldIndex, iNewIndex;
};

struct EventHeaderItemInserted : EventArgs {
  EventHeaderItemInserted(SWindow* s, int item, int order)
      : EventArgs(s, EVT_HEADER_ITEMINSERTED), iItem(item), iOrder(order) {}
  int iItem, iOrder;
};
// iItem -1: every item went.
struct EventHeaderItemDeleted : EventArgs {
  EventHeaderItemDeleted(SWindow* s, int item, int order)
      : EventArgs(s, EVT_HEADER_ITEMDELETED), iItem(item), iOrder(order) {}
  int iItem, iOrder;
};

struct SHeaderItem {
  std::u16string text;
  SLayoutSize width;
  LPARAM lParam = 0;
  UINT sortFlag = 0;
  int iOrder = 0;
};

class SHeaderCtrl : public SWindow {
  KIT_CLASS_NAME(SHeaderCtrl, SWindow, u"header")
 public:
  SHeaderCtrl();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  // -1 appends; returns the index. The order value is the lowest one no
  // item has (the item count while none was deleted).
  int InsertItem(int index, const std::u16string& text, int width, LPARAM data, UINT sortFlag = 0);
  bool DeleteItem(int index);
  void DeleteAllItems();
  int GetItemCount() const { return int(items_.size()); }
  const SHeaderItem* GetItem(int index) const;
  SHeaderItem* GetItemMutable(int index);
  // Pixels at the window's scale.
  int GetItemWidth(int index) const;
  // Unscaled units; negative widths become 0.
  bool SetItemWidthUnits(int index, int width);
  int GetTotalWidth() const;
  // Item rectangle, from the client's left edge.
  CRect GetItemRect(int index) const;
  int HitTest(POINT pt) const;
  bool IsFixWidth() const { return fixWidth_; }
  void SetFixWidth(bool fix) { fixWidth_ = fix; }
  void OnPaint(IRenderTarget* rt) override;

 protected:
  // Subclasses keeping per-item data follow the item list here.
  virtual void OnItemInserted(int index) {}
  virtual void OnItemDeleted(int index) {}
  virtual void DrawItem(IRenderTarget* rt, const CRect& rc, int index);
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnMouseLeave() override;

  std::vector<SHeaderItem> items_;
  bool fixWidth_ = false, sortHeader_ = true, itemSwapEnable_ = true;
  SSkinPtr itemSkin_;
  int hotItem_ = -1, pressItem_ = -1;
  int sizingItem_ = -1, sizingStartX_ = 0, sizingStartW_ = 0;
};

}  // namespace kit
