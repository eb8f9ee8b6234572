// SMCListViewEx ("mclistviewex"): the multi-column file list. Rows come
// from an IMcAdapterEx that keeps a multi-selection; the mouse selects by
// click, Shift range, Ctrl toggle and a rubber band that scrolls the list
// while dragged outside; selected rows can be dragged to a new place.
#pragma once

#include <set>
#include <vector>

#include "controls/widgets/McAdapterEx.h"
#include "platform/kit/SHeaderCtrl.h"
#include "platform/kit/SListViewBase.h"

class SMCListViewEx;

class SMCListViewDataSetObserverEx : public kit::TObjRefImpl<kit::ILvDataSetObserver> {
 public:
  explicit SMCListViewDataSetObserverEx(SMCListViewEx* view) : view_(view) {}
  void onChanged() override;
  void onInvalidated() override;
  void OnItemChanged(int row) override;

 private:
  SMCListViewEx* view_;
};

class SMCListViewEx : public kit::SListViewBase {
  KIT_CLASS_NAME(SMCListViewEx, kit::SListViewBase, u"mclistviewex")
 public:
  using CRect = kit::CRect;
  SMCListViewEx();
  ~SMCListViewEx() override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  bool InitFromXml(pugi::xml_node node) override;

  bool SetAdapter(IMcAdapterEx* adapter);
  IMcAdapterEx* GetAdapter() const { return adapter_; }
  kit::SHeaderCtrl* GetHeaderCtrl() const { return header_; }
  void SetSel(int row, bool notify);
  int GetSel() const { return current_; }
  void OnDataSetChanged();
  kit::CRect GetListRect() const override;
  // Rows out of 0..count-1 are ignored. The first visible row and rows above
  // it go to the top; the last visible row and rows below it to the bottom
  // (the last row: the end); other visible rows cause nothing.
  void EnsureVisible(int row);
  // Makes the row fully visible along the axis (rows scroll vertically), at
  // the top with alignTop, else at the bottom edge; false for row < 0.
  bool ScrollItemIntoView(int row, bool vertical, bool alignTop);
  // Column operations, forwarded to the header (none: 0 / -1 / false); the
  // scroll bars follow.
  int GetColumnCount() const;
  int InsertColumn(int index, const std::u16string& text, int width, LPARAM data);
  bool DeleteColumn(int index);
  bool IsBandActive() const { return bandActive_; }

  // Elements.
  kit::SWindow* SwndFromPoint(POINT pt) override;
  void UpdateChildrenPosition() override;
  void DrawTree(kit::IRenderTarget* rt) override;
  void OnPaint(kit::IRenderTarget* rt) override;
  bool OnScroll(bool vertical, int code, int pos) override;

  void OnItemRequestRelayout(kit::SItemPanel*) override { OnDataSetChanged(); }

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnTimer(char id) override;
  void OnKillFocus() override;
  CRect RowRect(int row) const override;
  unsigned RowState(int row) override;
  int CurrentRow() const override { return current_; }
  void UpdateScrollBars() override;
  void OnPanelClick(kit::SItemPanel* panel) override;
  void OnPanelPlaced(kit::SItemPanel* panel, const CRect& rc) override { PlaceColumns(panel, rc); }
  void OnRowsPlaced() override { PlaceHeader(); }

 private:
  void HandleMouse(UINT msg, WPARAM wp, LPARAM lp);
  static bool PressesRowButton(kit::SItemPanel* panel, POINT pt);
  void PlaceHeader();
  void PlaceColumns(kit::SItemPanel* panel, const CRect& rc);
  CRect BandRect() const;
  void BandCursorExtend(POINT cursor);
  void EndBand();
  void OnHeaderChanged();
  void OnHeaderColumnsChanged();
  void OnHeaderClick(int item);

  IMcAdapterEx* adapter_ = nullptr;
  SMCListViewDataSetObserverEx* observer_;
  POINT bandStart_{0, 0}, bandCur_{0, 0};
  bool bandActive_ = false, moving_ = false, moved_ = false, dropAbove_ = false;
  bool armed_ = false;  // a plain press on a selected row may start a move
  int current_ = -1;
  kit::SColor colorSwapLine_{0, 0, 0, 255}, colorDropBk_{0, 0, 255, 0};
  bool scrollLeft_ = false, scrollRight_ = false, scrollUp_ = false, scrollDown_ = false;
  int wantTab_ = 0;
  int canSwapItem_ = 1, dropBkAlpha_ = 88;
  int hscrollShow_ = 1, vscrollShow_ = 1;
  ULONGLONG pressTime_ = 0;
  kit::SHeaderCtrl* header_ = nullptr;
  kit::SLayoutSize headerHeight_;
  int hotTrack_ = 0;
  bool timerRunning_ = false;
  int dropLineHeight_ = 1;
  // Names of the columns the header has shown; the panels hide those it no
  // longer has.
  std::set<std::u16string> columnNames_;
};
