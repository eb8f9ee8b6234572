// Item panels: one element subtree per visible list row, built from the
// list's template. The list places, paints and feeds them; a press on a
// panel reports EventItemPanelClick. Locators map rows to vertical
// positions, with one row height (fixed) or a height per row (flexible).
#pragma once

#include <vector>

#include "platform/kit/Adapter.h"
#include "platform/kit/SInputRouter.h"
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
  // A widget inside the panel took or gave up the panel's focus.
  virtual void OnItemSetFocus(SItemPanel* panel, bool focus) {}
  // The element under the mouse inside the panel changed (null: none).
  virtual void OnItemHoverChanged(SItemPanel* panel, SWindow* hovered) {}
};

// A panel is a small host for its children: it keeps their hover, capture
// and focus, hands them the mouse and key messages the list gives it and
// passes everything else (painting, timers, events) to the list's host.
class SItemPanel : public SWindow, public ISwndContainer, private IInputRouterOwner {
  KIT_CLASS_NAME(SItemPanel, SWindow, u"itempanel")
 public:
  explicit SItemPanel(IItemContainer* owner = nullptr);
  ~SItemPanel() override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void SetItemIndex(LPARAM index) { index_ = index; }
  LPARAM GetItemIndex() const { return index_; }
  IItemContainer* GetItemContainer() const { return owner_; }
  void OnPaint(IRenderTarget* rt) override;
  void Redraw() { Invalidate(); }

  // The focusable, visible and enabled widgets inside, in layout order.
  std::vector<SWindow*> GetFocusableChildren() const;
  // The widget holding the panel's focus, whether or not the list is focused.
  SWindow* GetFocusedChild() const;
  // Moves the panel's focus on by Tab (forward) or Shift+Tab; false when
  // the panel has no focusable widget.
  bool MoveFocus(bool forward);
  // Drops focus, capture and hover inside (the panel goes to another row).
  void ResetInnerState();
  // The list gained or lost the host's focus: the focused widget hears it.
  void NotifyListFocus(bool focused);
  SWindow* GetHoveredChild() const;

  // ISwndContainer for the children; most calls go to the list's host.
  HWND GetHostHwnd() const override;
  int GetScale() const override { return SWindow::GetScale(); }
  bool OnFireEvent(EventArgs& evt) override;
  void InvalidateRect(const CRect& rc) override { SWindow::InvalidateRect(rc); }
  void RequestRelayout() override;
  SWND GetCapture() const override { return router_.GetCapture(); }
  SWND SetCapture(SWND swnd) override;
  bool ReleaseCapture(SWND swnd) override;
  SWND GetFocus() const override;
  void SetFocus(SWND swnd) override;
  bool IsFocusByKey() const override { return focusByKey_; }
  SWND GetHover() const override { return router_.GetHover(); }
  bool SetSwndTimer(SWND swnd, char id, UINT elapse) override;
  void KillSwndTimer(SWND swnd, char id) override;
  bool RegisterTimelineHandler(ITimelineHandler* handler) override;
  bool UnregisterTimelineHandler(ITimelineHandler* handler) override;
  void OnElementDestroyed(SWND swnd) override;
  bool RegisterDragDrop(SWND swnd, ::IDropTarget* target) override;
  bool UnregisterDragDrop(SWND swnd) override;
  IToolTip* GetToolTip() const override;
  POINT GetCursorPoint() const override;
  std::u16string GetTranslationContext() const override;
  using SWindow::SetCapture;
  using SWindow::ReleaseCapture;
  using SWindow::SetFocus;

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override {}

 private:
  ISwndContainer* Outer() const;
  SWindow* Inner(SWND swnd) const;
  SWindow* LiveElement(SWND swnd) override { return Inner(swnd); }
  void OnHoverChanged(SWindow* hovered) override;

  IItemContainer* owner_;
  LPARAM index_ = -1;
  SInputRouter router_{*this, *this, false};
  SWND focus_ = 0;
  bool focusByKey_ = false;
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
