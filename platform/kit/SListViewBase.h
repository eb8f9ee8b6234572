// What the kit's list views share: rows shown as item panels made from the
// layout's <template> (fixed or flexible row heights), the panels of the
// rows in view built and recycled as the list scrolls, keyboard targets,
// Tab between the widgets of a row, the tips of the hovered row and the
// focus of a row's widget kept across focus changes of the list.
#pragma once

#include <memory>
#include <vector>

#include "platform/kit/SItemPanel.h"
#include "platform/kit/SPanel.h"

namespace kit {

enum ListViewEventId { EVT_LV_SELCHANGING = 15100, EVT_LV_SELCHANGED = 15101 };
struct EventLVSelChanging : EventArgs {
  EventLVSelChanging(SWindow* s, int oldSel, int newSel)
      : EventArgs(s, EVT_LV_SELCHANGING), iOldSel(oldSel), iNewSel(newSel) {}
  int iOldSel, iNewSel;
  bool bCancel = false;
};
struct EventLVSelChanged : EventArgs {
  EventLVSelChanged(SWindow* s, int oldSel, int newSel)
      : EventArgs(s, EVT_LV_SELCHANGED), iOldSel(oldSel), iNewSel(newSel) {}
  int iOldSel, iNewSel;
};

class SListViewBase : public SPanel, public IItemContainer {
  KIT_CLASS_NAME(SListViewBase, SPanel, u"listviewbase")
 public:
  SListViewBase();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  // The panel of a row in view; null for other rows.
  SItemPanel* GetItemPanel(int row) const;
  // Scrolls the least distance that shows the whole row (its top when the
  // row is taller than the list).
  void EnsureVisible(int row);
  // Where the rows are drawn, in host client coordinates.
  virtual CRect GetListRect() const { return GetViewRect(); }
  int GetFirstVisibleRow() const { return firstVisible_; }
  int GetRowCount() const;
  SItemPanel* GetFocusedPanel() const { return focusPanel_; }
  int GetScrollLineSize(bool vertical) override;
  // A row's view again: its panel refilled (fixed rows) or the rows in view
  // rebuilt (flexible rows, whose heights may change). Rows out of view
  // are left alone.
  void UpdateItem(int row);
  // The rows, with their selected look, are rebuilt at the next paint.
  void OnDataSetInvalidated();

  // IItemContainer.
  void OnItemSetCapture(SItemPanel* panel, bool capture) override;
  CRect OnItemGetRect(const SItemPanel* panel) const override { return panel->GetWindowRect(); }
  void OnItemSetFocus(SItemPanel* panel, bool focus) override;
  void OnItemHoverChanged(SItemPanel* panel, SWindow* hovered) override;

 protected:
  struct ItemInfo {
    SItemPanel* panel;
    int viewType;
  };
  // Reads the <template> child: itemHeight gives fixed rows, otherwise
  // rows start at defHeight and each takes its desired height.
  void ReadTemplate(pugi::xml_node listNode);
  // Binds the locator and the recycle lists to the adapter (may be null).
  void BindAdapter(ILvAdapter* adapter);
  void DestroyPanels();
  // Builds or reuses the panels of the rows now in view.
  void UpdateVisibleItems();
  int HitRow(POINT pt, SItemPanel** panel = nullptr) const;
  void SetHover(SItemPanel* panel, WPARAM wp, LPARAM lp);
  // The panel that receives the mouse: the one holding the capture, else
  // the hovered one.
  SItemPanel* MouseTarget() const { return capturePanel_ ? capturePanel_ : hover_; }
  // The row a navigation key leads to from `current`; -1 for other keys.
  int NavigationTarget(UINT vk, int current) const;
  // Tab and Shift+Tab between the widgets of the focused, hovered or
  // selected row; true when a widget took the focus.
  bool MoveRowFocus(bool forward, int selectedRow);
  void DrawDividers(IRenderTarget* rt);
  // The selection events both views raise: changing (false when a handler
  // refused it), then changed.
  bool FireSelChanging(int oldRow, int newRow);
  void FireSelChanged(int oldRow, int newRow);
  // The checked look moves from the old row's panel to the new row's, for
  // the rows in view.
  void MoveRowCheck(int oldRow, int newRow);
  // Rebuilds the rows in view when the data set was invalidated.
  void RebuildIfInvalidated();
  // A press away from the focused widget of a row takes its focus away.
  void DropRowFocusUnlessAt(POINT pt);

  virtual CRect RowRect(int row) const = 0;
  virtual unsigned RowState(int row) = 0;  // WndState_Check for selected rows
  virtual int CurrentRow() const = 0;
  virtual void UpdateScrollBars() = 0;
  virtual void OnPanelClick(SItemPanel* panel) = 0;
  virtual void OnPanelPlaced(SItemPanel* panel, const CRect& rc) {}
  virtual void OnRowsPlaced() {}

  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

  ILvAdapter* lvAdapter_ = nullptr;  // the derived view holds the reference
  std::unique_ptr<IListViewItemLocator> locator_;
  pugi::xml_document template_;
  std::vector<ItemInfo> visible_;
  std::vector<std::vector<SItemPanel*>> recycled_;
  int firstVisible_ = -1;
  SItemPanel* hover_ = nullptr;
  SItemPanel* capturePanel_ = nullptr;
  SItemPanel* focusPanel_ = nullptr;
  SSkinPtr dividerSkin_;
  SLayoutSize dividerSize_;
  bool rebuilding_ = false;
  bool invalidated_ = false;

 private:
  SItemPanel* NewPanel(int viewType);
  void UpdateItemTip();
  SWND tipOwner_ = 0;
  bool tabMoved_ = false;
};

}  // namespace kit
