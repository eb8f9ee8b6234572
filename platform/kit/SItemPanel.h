// Item panels: one element subtree per visible list row, built from the
// list's template. The list places, paints and feeds them; a press on a
// panel reports EventItemPanelClick. Locators map rows to vertical
// positions, with one row height (fixed) or a height per row (flexible).
#pragma once

#include <vector>

#include "platform/kit/Adapter.h"
#include "platform/kit/SWindow.h"

namespace kit {

enum ItemPanelEventId { EVT_ITEMPANEL_CLICK = 15400 };

struct EventItemPanelClick : EventArgs {
  explicit EventItemPanelClick(SWindow* s) : EventArgs(s, EVT_ITEMPANEL_CLICK) {}
};

// What a list offers its panels.
class IItemContainer {
 public:
  virtual ~IItemContainer() = default;
  virtual void OnItemSetCapture(SItemPanel* panel, bool capture) = 0;
  virtual CRect OnItemGetRect(const SItemPanel* panel) const = 0;
  virtual bool IsItemRedrawDelay() const { return false; }
  virtual void OnItemRequestRelayout(SItemPanel* panel) = 0;
};

class SItemPanel : public SWindow {
  KIT_CLASS_NAME(SItemPanel, SWindow, u"itempanel")
 public:
  explicit SItemPanel(IItemContainer* owner = nullptr);
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void SetItemIndex(LPARAM index) { index_ = index; }
  LPARAM GetItemIndex() const { return index_; }
  IItemContainer* GetItemContainer() const { return owner_; }
  void OnPaint(IRenderTarget* rt) override;
  void Redraw() { Invalidate(); }

 protected:
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override {}

 private:
  IItemContainer* owner_;
  LPARAM index_ = -1;
  SColor colorSel_{0xcc, 0xe8, 0xff, 255}, colorHover_{0xe5, 0xf3, 0xff, 255};
};

class IListViewItemLocator {
 public:
  virtual ~IListViewItemLocator() = default;
  virtual void SetAdapter(ILvAdapter* adapter) { adapter_ = adapter; }
  virtual void OnDataSetChanged() {}
  virtual bool IsFixHeight() const = 0;
  virtual int GetItemHeight(int row) const = 0;
  virtual void SetItemHeight(int row, int height) {}
  virtual int GetTotalHeight() const = 0;
  virtual int Item2Position(int row) const = 0;
  virtual int Position2Item(int pos) const = 0;
  virtual int GetScrollLineSize() const = 0;
  int GetDividerSize() const { return divider_; }
  void SetDividerSize(int divider) { divider_ = std::max(divider, 0); }

 protected:
  int Count() const { return adapter_ ? std::max(adapter_->getCount(), 0) : 0; }
  ILvAdapter* adapter_ = nullptr;
  int divider_ = 0;
};

class SListViewItemLocatorFix : public IListViewItemLocator {
 public:
  explicit SListViewItemLocatorFix(int height) : height_(std::max(height, 1)) {}
  bool IsFixHeight() const override { return true; }
  int GetItemHeight(int) const override { return height_; }
  int GetTotalHeight() const override;
  int Item2Position(int row) const override { return row * (height_ + divider_); }
  int Position2Item(int pos) const override;
  int GetScrollLineSize() const override { return height_ + divider_; }

 private:
  int height_;
};

class SListViewItemLocatorFlex : public IListViewItemLocator {
 public:
  explicit SListViewItemLocatorFlex(int defHeight) : defHeight_(std::max(defHeight, 1)) {}
  void OnDataSetChanged() override { heights_.assign(size_t(Count()), defHeight_); }
  bool IsFixHeight() const override { return false; }
  int GetItemHeight(int row) const override;
  void SetItemHeight(int row, int height) override;
  int GetTotalHeight() const override;
  int Item2Position(int row) const override;
  int Position2Item(int pos) const override;
  int GetScrollLineSize() const override { return defHeight_; }

 private:
  int defHeight_;
  std::vector<int> heights_;
};

}  // namespace kit
