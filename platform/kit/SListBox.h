// SListBox ("listbox"): a scrolling list of rows, each with text, an icon
// (a frame of iconSkin, -1 for none) and user data. The row under the
// pointer is hot (hotTrack); a press or an arrow key selects, raising
// EventLBSelChanging (a handler may refuse) and then EventLBSelChanged.
// Layouts give rows as <items><item text="" icon="0" data="7"/></items>.
//
// In drop-down mode (inside a combo's drop-down) the hot row is the cursor:
// it is drawn selected, presses do not select and the combo decides.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/SPanel.h"

namespace kit {

enum ListBoxEventId { EVT_LB_SELCHANGING = 15200, EVT_LB_SELCHANGED = 12001, EVT_LB_DBCLICK = 15202 };

struct EventLBSelChanging : EventArgs {
  EventLBSelChanging(SWindow* s, int oldSel, int newSel)
      : EventArgs(s, EVT_LB_SELCHANGING), nOldSel(oldSel), nNewSel(newSel) {}
  int nOldSel, nNewSel;
  bool bCancel = false;
};
struct EventLBSelChanged : EventArgs {
  EventLBSelChanged(SWindow* s, int oldSel, int newSel)
      : EventArgs(s, EVT_LB_SELCHANGED), nOldSel(oldSel), nNewSel(newSel) {}
  int nOldSel, nNewSel;
};
struct EventLBDbClick : EventArgs {
  EventLBDbClick(SWindow* s, int item) : EventArgs(s, EVT_LB_DBCLICK), nCurSel(item) {}
  int nCurSel;
};

struct SListBoxItem {
  std::u16string text;
  int icon = -1;
  LPARAM data = 0;
};

class SListBox : public SPanel {
  KIT_CLASS_NAME(SListBox, SPanel, u"listbox")
 public:
  SListBox();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  // Rows. Index -1 (or past the end) appends; returns the row's index.
  int AddString(const std::u16string& text, int icon = -1, LPARAM data = 0);
  int InsertString(int index, const std::u16string& text, int icon = -1, LPARAM data = 0);
  bool DeleteString(int index);
  void DeleteAll();
  int GetCount() const { return int(items_.size()); }
  std::u16string GetText(int index) const;
  bool SetItemText(int index, const std::u16string& text);
  LPARAM GetItemData(int index) const;
  bool SetItemData(int index, LPARAM data);
  int GetItemIcon(int index) const;
  bool SetItemIcon(int index, int icon);
  // The first row at or after start whose text equals text; -1 when none.
  int FindString(int start, std::u16string_view text) const;

  // The selection without events; -1 clears it. False for a bad index.
  bool SetCurSel(int index);
  int GetCurSel() const { return curSel_; }
  // The selection as the user makes it: changing (refusable), then changed.
  // False when refused, unchanged or out of range.
  bool SelectByUser(int index);

  // Row height in pixels at the element's scale (or a given one); rows are
  // drawn and hit only when it is at least one pixel.
  int GetItemHeight() const { return ItemHeightAt(GetScale()); }
  int ItemHeightAt(int scale) const;
  int SbWidthAt(int scale) const { return sbWidth_ * scale / 100; }
  void SetItemHeight(const SLayoutSize& height);
  CRect GetItemRect(int index) const;
  // The row under a point; -1 when none.
  int HitTest(POINT pt) const;
  int GetTopIndex() const;
  void SetTopIndex(int index);
  void EnsureVisible(int index);
  // Rows that fit in the view (at least 1).
  int GetPageRows() const;

  int GetHotItem() const { return hot_; }
  const SSkinPtr& GetIconSkin() const { return iconSkin_; }
  void SetHotItem(int index);
  void SetDropDownMode(bool on) { dropDownMode_ = on; }
  bool IsDropDownMode() const { return dropDownMode_; }

  // Width a row's content needs: icon, text in the list's font at the
  // given scale, and the row padding.
  int MeasureItemWidth(int index, int scale) const;
  int MeasureWidestItem(int scale) const;
  // The row a navigation key (arrows, page keys, Home, End) leads to from
  // `from` (-1: none yet); -2 for other keys or an empty list.
  int NavigateTarget(UINT vk, int from) const;

  void UpdateChildrenPosition() override;
  void OnPaint(IRenderTarget* rt) override;
  SIZE GetDesiredSize(int parentWidth, int parentHeight) override;
  int GetScrollLineSize(bool vertical) override;

 protected:
  virtual void DrawItem(IRenderTarget* rt, const CRect& rc, int index);
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnLButtonDblClk(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnMouseLeave() override;
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnInitFinished(pugi::xml_node node) override;
  void UpdateScrollBar();
  void InvalidateItem(int index);

  std::vector<SListBoxItem> items_;
  int curSel_ = -1, hot_ = -1;
  int pendingSel_ = -1;
  SLayoutSize itemHeight_{24};
  int itemPadding_ = 4;  // pixels at 100 percent, left and right of the content
  bool hotTrack_ = true;
  bool dropDownMode_ = false;
  SSkinPtr iconSkin_, itemSkin_;
  SColor colorItemBkgnd_{}, colorItemHotBkgnd_{0xe5, 0xf3, 0xff, 255}, colorItemSelBkgnd_{0xcc, 0xe8, 0xff, 255};
  SColor colorSelText_{};
};

// Adds the <item text icon data/> children of an <items> node; an item
// without `icon` gets defaultIcon.
void AddListItemsFromXml(SListBox* list, pugi::xml_node items, int defaultIcon = -1);

}  // namespace kit
