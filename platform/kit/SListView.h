// SListView ("listview"): the kit's single-column list for short lists in
// dialogs. Rows come from an SAdapterBase (any ILvAdapter) and are drawn
// as item panels made from the <template> child; one row is selected by a
// click or the keys Up, Down, Home, End, PageUp and PageDown, raising
// EventLVSelChanging (which may refuse) and EventLVSelChanged.
#pragma once

#include "platform/kit/SListViewBase.h"

namespace kit {

class SListView;

class SListViewDataSetObserver : public TObjRefImpl<ILvDataSetObserver> {
 public:
  explicit SListViewDataSetObserver(SListView* view) : view_(view) {}
  void onChanged() override;
  void onInvalidated() override;
  void OnItemChanged(int row) override;

 private:
  SListView* view_;
};

class SListView : public SListViewBase {
  KIT_CLASS_NAME(SListView, SListViewBase, u"listview")
 public:
  SListView();
  ~SListView() override;
  bool InitFromXml(pugi::xml_node node) override;

  // A reference is taken; null unbinds. False without a template.
  bool SetAdapter(ILvAdapter* adapter);
  ILvAdapter* GetAdapter() const { return lvAdapter_; }
  // -1 clears. notify raises the selection events.
  void SetSel(int row, bool notify = false);
  int GetSel() const { return sel_; }
  void OnDataSetChanged();

  SWindow* SwndFromPoint(POINT pt) override;
  void UpdateChildrenPosition() override;
  bool OnScroll(bool vertical, int code, int pos) override;
  void OnPaint(IRenderTarget* rt) override;
  void OnItemRequestRelayout(SItemPanel*) override { OnDataSetChanged(); }

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  CRect RowRect(int row) const override;
  unsigned RowState(int row) override { return row == sel_ ? unsigned(WndState_Check) : 0u; }
  int CurrentRow() const override { return sel_; }
  void UpdateScrollBars() override;
  void OnPanelClick(SItemPanel* panel) override;

 private:
  SListViewDataSetObserver* observer_;
  int sel_ = -1;
};

}  // namespace kit
