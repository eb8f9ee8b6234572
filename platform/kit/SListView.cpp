/*
 * Shows an adapter's rows as a scrolling list with a single selection. The adapter reports changes
 * through the observer, the locator turns rows into pixel positions, and the base class places
 * panels for the rows in view. Scroll bars are updated before the panels, because placement reads
 * vbar_.pos. Clicks and navigation keys both end in SetSel with notify on, where a handler can
 * refuse the change.
 */
#include "platform/kit/SListView.h"

#include <algorithm>

namespace kit {

void SListViewDataSetObserver::onChanged() { view_->OnDataSetChanged(); }
void SListViewDataSetObserver::onInvalidated() { view_->OnDataSetInvalidated(); }
void SListViewDataSetObserver::OnItemChanged(int row) { view_->UpdateItem(row); }

SListView::SListView() : observer_(new SListViewDataSetObserver(this)) {}

SListView::~SListView() {
  if (lvAdapter_) {
    lvAdapter_->unregisterDataSetObserver(observer_);
    lvAdapter_->Release();
  }
  observer_->Release();
}

bool SListView::InitFromXml(pugi::xml_node node) {
  SPanel::InitFromXml(node);
  ReadTemplate(node);
  return true;
}

bool SListView::SetAdapter(ILvAdapter* adapter) {
  if (!locator_) return false;
  ILvAdapter* old = lvAdapter_;
  // The new adapter is referenced before the old one is released, so setting the same adapter
  // again cannot free it in between.
  if (adapter) adapter->AddRef();
  BindAdapter(adapter);
  if (old) {
    old->unregisterDataSetObserver(observer_);
    old->Release();
  }
  // Registering after the old adapter was unregistered leaves the observer attached when both are
  // the same object.
  if (adapter) adapter->registerDataSetObserver(observer_);
  sel_ = -1;
  vbar_.pos = 0;
  OnDataSetChanged();
  return true;
}

void SListView::SetSel(int row, bool notify) {
  // An out-of-range row clears the selection: with 5 rows, 7 becomes -1.
  if (row < 0 || row >= GetRowCount()) row = -1;
  if (row == sel_) return;
  int old = sel_;
  if (notify && !FireSelChanging(old, row)) return;
  // sel_ changes before the event, so a handler that calls GetSel sees the new row.
  sel_ = row;
  MoveRowCheck(old, row);
  if (notify) FireSelChanged(old, row);
}

void SListView::OnDataSetChanged() {
  if (!locator_) return;
  locator_->OnDataSetChanged();
  // A selection past the rows that are left goes without an event, as the
  // row it named is gone.
  if (sel_ >= GetRowCount()) sel_ = -1;
  UpdateScrollBars();
  UpdateVisibleItems();
}

CRect SListView::RowRect(int row) const {
  CRect view = GetViewRect();
  int y = view.top + locator_->Item2Position(row) - vbar_.pos;
  return CRect(view.left, y, view.right, y + locator_->GetItemHeight(row));
}

void SListView::UpdateScrollBars() {
  if (!locator_) return;
  int content = locator_->GetTotalHeight(), view = GetClientRect().Height();
  vbar_.shown = content > view;
  hbar_.shown = false;
  SetScrollRange(true, 0, std::max(content - 1, 0));
  SetScrollPage(true, view);
  // Content that fits must not stay shifted up by an old scroll position.
  if (!vbar_.shown) vbar_.pos = 0;
  Invalidate();
}

void SListView::UpdateChildrenPosition() {
  UpdateScrollBars();
  UpdateVisibleItems();
}

bool SListView::OnScroll(bool vertical, int code, int pos) {
  if (!SPanel::OnScroll(vertical, code, pos)) return false;
  UpdateVisibleItems();
  return true;
}

SWindow* SListView::SwndFromPoint(POINT pt) {
  if (!IsVisible() || !GetWindowRect().Contains(pt)) return nullptr;
  return this;  // the list feeds its rows itself
}

void SListView::OnPanelClick(SItemPanel* panel) { SetSel(int(panel->GetItemIndex()), true); }

BOOL SListView::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK && msg != WM_MOUSEWHEEL) {
    // The casts keep the sign: under capture the mouse can be left of or above the client area.
    POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
    if (msg == WM_LBUTTONDOWN && BarPress(pt)) return TRUE;
    if (dragBar_ >= 0 && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP))
      return SPanel::ProcessSwndMessage(msg, wp, lp, result);
    SItemPanel* panel = nullptr;
    HitRow(pt, &panel);
    // While a panel holds the capture, the hover stays put and MouseTarget keeps returning that
    // panel.
    if (!capturePanel_) SetHover(panel, wp, lp);
    if (msg == WM_LBUTTONDOWN) {
      SetFocus();
      DropRowFocusUnlessAt(pt);
    }
    if (SItemPanel* target = MouseTarget()) target->SSendMessage(msg, wp, lp);
    return TRUE;
  }
  if (msg == WM_MOUSELEAVE && !capturePanel_) SetHover(nullptr, 0, 0);
  return SListViewBase::ProcessSwndMessage(msg, wp, lp, result);
}

void SListView::OnKeyDown(UINT vk, UINT, UINT) {
  int next = NavigationTarget(vk, sel_);
  if (next < 0) {
    SetMsgHandled(FALSE);
    return;
  }
  // Scrolling first gives the row a panel, which SetSel can then mark as checked.
  EnsureVisible(next);
  SetSel(next, true);
}

void SListView::OnPaint(IRenderTarget* rt) {
  RebuildIfInvalidated();
  SPanel::OnPaint(rt);
  DrawDividers(rt);
}

}  // namespace kit
