/*
 * Keeps a small set of item panels in step with the rows in view and routes hover, capture, focus
 * and keys to them. ReadTemplate has to create the locator before an adapter can place rows;
 * BindAdapter then sets up one recycle list per view type. UpdateVisibleItems is the centre: it
 * asks the locator which rows fall in the view, reuses or creates their panels, lets the adapter
 * fill them and recycles the rest. Derived views supply row rectangles, row state and scroll bars,
 * and hold the adapter reference.
 */
#include "platform/kit/SListViewBase.h"

#include <algorithm>

#include "platform/kit/SApplication.h"
#include "platform/kit/ToolTip.h"

namespace kit {

namespace {
SizeUnit DefaultUnit() {
  SApplication* app = SApplication::getSingletonPtr();
  return app ? app->GetDefUnit() : SizeUnit::kPx;
}
}  // namespace

SListViewBase::SListViewBase() {
  focusable_ = true;
  clickable_ = true;
}

bool SListViewBase::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  if (n == u"dividerskin") {
    SApplication* app = SApplication::getSingletonPtr();
    dividerSkin_ = app ? app->GetSkin(value) : nullptr;
  } else if (n == u"dividersize") {
    ParseLayoutSize(value, DefaultUnit(), dividerSize_);
    // Before the template is read there is no locator; ReadTemplate then hands it the stored size.
    if (locator_) locator_->SetDividerSize(dividerSize_.ToPixels(GetScale()));
  } else {
    return SPanel::SetAttribute(rawName, value, loading);
  }
  if (!loading) Invalidate();
  return true;
}

void SListViewBase::ReadTemplate(pugi::xml_node listNode) {
  pugi::xml_node tmpl = listNode.child("template");
  if (!tmpl) return;
  int scale = GetScale();
  template_.reset();
  // The template is copied because panels are made from it later, when the layout document may be
  // gone.
  template_.append_copy(tmpl);
  SLayoutSize height, defHeight{30, SizeUnit::kDp};
  if (auto a = tmpl.attribute("itemHeight")) ParseLayoutSize(FromUtf8(a.value()), DefaultUnit(), height);
  if (auto a = tmpl.attribute("defHeight")) ParseLayoutSize(FromUtf8(a.value()), DefaultUnit(), defHeight);
  // A positive itemHeight selects fixed rows. Without one, rows start at defHeight (30 dp by
  // default) and UpdateVisibleItems replaces that with each row's measured height.
  if (height.ToPixels(scale) > 0) locator_ = std::make_unique<SListViewItemLocatorFix>(height.ToPixels(scale));
  else locator_ = std::make_unique<SListViewItemLocatorFlex>(defHeight.ToPixels(scale));
  locator_->SetDividerSize(dividerSize_.ToPixels(scale));
}

void SListViewBase::BindAdapter(ILvAdapter* adapter) {
  // The old panels go before the adapter is switched, so no panel filled by the old adapter is
  // reused for the new one.
  DestroyPanels();
  lvAdapter_ = adapter;
  if (!locator_) return;
  locator_->SetAdapter(adapter);
  if (adapter) {
    adapter->InitByTemplate(template_.first_child().first_child());
    // One recycle list per view type, and at least one even if the adapter reports zero types.
    recycled_.assign(size_t(std::max(adapter->getViewTypeCount(), 1)), {});
  }
}

void SListViewBase::DestroyPanels() {
  for (auto& info : visible_) DestroyChild(info.panel);
  visible_.clear();
  for (auto& list : recycled_)
    for (SItemPanel* p : list) DestroyChild(p);
  recycled_.clear();
  // These point into the panels just destroyed, so they have to be cleared along with them.
  hover_ = capturePanel_ = focusPanel_ = nullptr;
  firstVisible_ = -1;
}

int SListViewBase::GetRowCount() const { return lvAdapter_ ? std::max(lvAdapter_->getCount(), 0) : 0; }

int SListViewBase::GetScrollLineSize(bool vertical) {
  return vertical && locator_ ? locator_->GetScrollLineSize() : SPanel::GetScrollLineSize(vertical);
}

SItemPanel* SListViewBase::GetItemPanel(int row) const {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  for (auto& info : visible_)
    if (int(info.panel->GetItemIndex()) == row) return info.panel;
  return nullptr;
}

int SListViewBase::HitRow(POINT pt, SItemPanel** panel) const {
  if (panel) *panel = nullptr;
  // A row scrolled partly out of view has a panel reaching beyond the list, so the list's own
  // bounds are tested first.
  if (!GetListRect().Contains(pt)) return -1;
  for (auto& info : visible_)
    if (info.panel->GetWindowRect().Contains(pt)) {
      if (panel) *panel = info.panel;
      return int(info.panel->GetItemIndex());
    }
  return -1;
}

void SListViewBase::EnsureVisible(int row) {
  if (!locator_ || row < 0 || row >= GetRowCount()) return;
  // Flexible rows learn their heights once in view; then a second step
  // corrects the position.
  for (int step = 0; step < 3; ++step) {
    int top = locator_->Item2Position(row), height = locator_->GetItemHeight(row);
    int view = GetListRect().Height(), pos = vbar_.pos;
    int want = pos;
    // With pos 0, a view of 100 and a row at 90 that is 30 high, want becomes 90 + 30 - 100 = 20,
    // which just shows its lower edge.
    if (top < pos || height >= view) want = top;
    else if (top + height > pos + view) want = top + height - view;
    if (want == pos || !OnScroll(true, kScrollThumbPosition, want)) return;
  }
}

void SListViewBase::UpdateItem(int row) {
  SItemPanel* panel = GetItemPanel(row);
  if (!panel || !lvAdapter_) return;
  // A fixed row can be refilled in place; a flexible one may change height and so move the rows
  // below it.
  if (locator_->IsFixHeight()) {
    lvAdapter_->getView(row, panel, template_.first_child());
    panel->Invalidate();
  } else {
    UpdateVisibleItems();
  }
}

void SListViewBase::OnDataSetInvalidated() {
  invalidated_ = true;
  Invalidate();
}

void SListViewBase::RebuildIfInvalidated() {
  if (!invalidated_) return;
  // The flag is cleared first, so an invalidation raised during the rebuild survives to the next
  // paint.
  invalidated_ = false;
  UpdateVisibleItems();
}

bool SListViewBase::FireSelChanging(int oldRow, int newRow) {
  EventLVSelChanging evt(this, oldRow, newRow);
  FireEvent(evt);
  return !evt.bCancel;
}

void SListViewBase::FireSelChanged(int oldRow, int newRow) {
  EventLVSelChanged evt(this, oldRow, newRow);
  FireEvent(evt);
}

void SListViewBase::MoveRowCheck(int oldRow, int newRow) {
  // Rows out of view have no panel and are skipped; they get their check from RowState when they
  // are next placed.
  if (SItemPanel* p = GetItemPanel(oldRow)) p->ModifyState(0, WndState_Check);
  if (SItemPanel* p = GetItemPanel(newRow)) p->ModifyState(WndState_Check, 0);
}

int SListViewBase::NavigationTarget(UINT vk, int current) const {
  int count = GetRowCount();
  if (count == 0 || !locator_) return -1;
  int view = std::max(GetListRect().Height(), 1);
  int next = -1;
  switch (vk) {
    case VK_DOWN: next = current < 0 ? 0 : current + 1; break;
    case VK_UP: next = current < 0 ? 0 : current - 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    case VK_NEXT: {
      if (current < 0) return 0;
      // The last row that still fits a page below the current row's top.
      int bottom = locator_->Item2Position(current) + view;
      next = locator_->Position2Item(bottom);
      // With rows of 30, no dividers, a view of 100 and current row 2, bottom is 160. Row 5 lies
      // there but ends at 180, so the target is row 4. The max below still moves on by one when a
      // row is taller than the page.
      if (locator_->Item2Position(next) + locator_->GetItemHeight(next) > bottom) --next;
      next = std::max(next, current + 1);
      break;
    }
    case VK_PRIOR: {
      if (current < 0) return 0;
      // The mirror of page down: with the same sizes and current row 5, top is 80. Row 2 starts at
      // 60, above that, so the target is row 3.
      int top = locator_->Item2Position(current) + locator_->GetItemHeight(current) - view;
      next = locator_->Position2Item(std::max(top, 0));
      if (locator_->Item2Position(next) < top) ++next;
      next = std::min(next, current - 1);
      break;
    }
    default: return -1;
  }
  // Down on the last row yields that same row rather than -1, so the key still counts as handled.
  return std::clamp(next, 0, count - 1);
}

SItemPanel* SListViewBase::NewPanel(int viewType) {
  // A recycled panel keeps its click subscription, which passes the panel itself; its row is
  // looked up at click time, so reuse for another row works.
  if (viewType >= 0 && viewType < int(recycled_.size()) && !recycled_[viewType].empty()) {
    SItemPanel* p = recycled_[viewType].back();
    recycled_[viewType].pop_back();
    return p;
  }
  auto* panel = new SItemPanel(this);
  InsertChild(panel);
  panel->InitFromXml(template_.first_child());
  panel->subscribeEvent(EVT_ITEMPANEL_CLICK, [this, panel](EventArgs*) {
    OnPanelClick(panel);
    return true;
  });
  return panel;
}

void SListViewBase::UpdateVisibleItems() {
  // Adapter calls and scroll bar updates made below can lead back here; the flag keeps such a
  // nested call from disturbing visible_ halfway.
  if (!lvAdapter_ || !locator_ || rebuilding_) return;
  rebuilding_ = true;
  // Measuring flexible rows can change the total height and with it the scroll range, so the
  // placement is repeated, at most three times.
  for (int pass = 0; pass < 3; ++pass) {
    int count = lvAdapter_->getCount();
    int totalBefore = locator_->GetTotalHeight();
    std::vector<ItemInfo> old;
    // Panels of the previous layout wait in old until the loop is done, so none of them is given
    // to a different row while its own row may still claim it.
    old.swap(visible_);
    CRect list = GetListRect();
    int first = count > 0 ? locator_->Position2Item(vbar_.pos) : -1;
    firstVisible_ = first;
    SItemPanel* oldHover = hover_;
    // The hover is restored below if the hovered row is still in view.
    hover_ = nullptr;
    for (int row = first; row >= 0 && row < count; ++row) {
      if (locator_->Item2Position(row) >= vbar_.pos + list.Height()) break;
      unsigned state = (oldHover && int(oldHover->GetItemIndex()) == row ? unsigned(WndState_Hover) : 0u) |
                       RowState(row);
      // The state is part of the question, so an adapter may give a selected or hovered row a
      // different view type.
      int type = lvAdapter_->getItemViewType(row, state);
      SItemPanel* panel = nullptr;
      // A panel is kept for the same row and type, which preserves the state of the widgets inside
      // it.
      for (auto& o : old)
        if (o.panel && int(o.panel->GetItemIndex()) == row && o.viewType == type) {
          panel = o.panel;
          o.panel = nullptr;
        }
      if (!panel) panel = NewPanel(type);
      panel->SetItemIndex(row);
      panel->SetVisible(true, false);
      // Sets the bits in state and clears the others among hover, check and pushed, so a reused
      // panel carries no stale look.
      panel->ModifyState(state, ~state & (WndState_Hover | WndState_Check | WndState_PushDown), false);
      CRect rc = RowRect(row);
      if (!locator_->IsFixHeight()) {
        // The measured height goes to the locator before the rectangle is computed again; the next
        // row's position depends on it.
        SIZE s = lvAdapter_->getViewDesiredSize(row, panel, list);
        locator_->SetItemHeight(row, s.cy);
        rc = RowRect(row);
      }
      panel->Move(rc);
      lvAdapter_->getView(row, panel, template_.first_child());
      OnPanelPlaced(panel, rc);
      if (state & WndState_Hover) hover_ = panel;
      visible_.push_back({panel, type});
    }
    for (auto& o : old) {
      if (!o.panel) continue;
      // The widgets inside hear that the mouse left before their state is reset.
      if (o.panel->IsHovered()) o.panel->SSendMessage(WM_MOUSELEAVE);
      if (o.panel == capturePanel_) capturePanel_ = nullptr;
      // A panel taken for another row keeps nothing of this one.
      o.panel->ResetInnerState();
      if (o.panel == focusPanel_) focusPanel_ = nullptr;
      o.panel->ModifyState(0, WndState_Check | WndState_Hover, false);
      o.panel->SetVisible(false, false);
      // Panels with a view type outside the recycle lists cannot be found again by NewPanel and
      // are destroyed instead.
      if (o.viewType >= 0 && o.viewType < int(recycled_.size())) recycled_[o.viewType].push_back(o.panel);
      else DestroyChild(o.panel);
    }
    // An unchanged total ends the loop. Three rows assumed to be 30 but measured at 50 add 60, so
    // the bars are updated and the rows placed again.
    if (locator_->GetTotalHeight() == totalBefore) break;
    UpdateScrollBars();
  }
  OnRowsPlaced();
  rebuilding_ = false;
  UpdateItemTip();
  Invalidate();
}

void SListViewBase::SetHover(SItemPanel* panel, WPARAM wp, LPARAM lp) {
  if (panel == hover_) return;
  SItemPanel* old = hover_;
  // hover_ changes before the old panel is told, so a hover report it sends meanwhile no longer
  // matches in OnItemHoverChanged.
  hover_ = panel;
  if (old) {
    old->SSendMessage(WM_MOUSELEAVE);
    old->Invalidate();
  }
  if (hover_) {
    hover_->SSendMessage(WM_MOUSEHOVER, wp, lp);
    hover_->Invalidate();
  }
  UpdateItemTip();
}

void SListViewBase::OnItemHoverChanged(SItemPanel* panel, SWindow*) {
  if (panel == hover_) UpdateItemTip();
}

void SListViewBase::UpdateItemTip() {
  ISwndContainer* c = GetContainer();
  IToolTip* tip = c ? c->GetToolTip() : nullptr;
  if (!tip) return;
  // The innermost element under the mouse that has a tip, up to its row.
  SWindow* w = hover_ ? hover_->GetHoveredChild() : nullptr;
  while (w && w != hover_ && w->GetToolTipText().empty()) w = w->GetParent();
  if (!w && hover_) w = hover_;
  if (w && w->GetToolTipText().empty()) w = nullptr;
  SWND owner = w ? w->GetSwnd() : 0;
  // Moving within the same tip owner leaves the tip alone. Owner 0 stands for the list's own tip
  // or none.
  if (owner == tipOwner_) return;
  tipOwner_ = owner;
  if (w) tip->UpdateTip(owner, w->GetWindowRect(), w->GetToolTipText(), GetScale());
  else if (IsHovered() && !GetToolTipText().empty())
    tip->UpdateTip(GetSwnd(), GetWindowRect(), GetToolTipText(), GetScale());
  else tip->ClearTip();
}

void SListViewBase::OnItemSetCapture(SItemPanel* panel, bool capture) {
  if (capture) {
    capturePanel_ = panel;
    // The list takes the real capture on the panel's behalf; MouseTarget then directs the messages
    // to that panel.
    SetCapture();
  } else if (capturePanel_ == panel) {
    capturePanel_ = nullptr;
    ReleaseCapture();
  }
}

void SListViewBase::OnItemSetFocus(SItemPanel* panel, bool focus) {
  if (!focus) {
    if (focusPanel_ == panel) focusPanel_ = nullptr;
    return;
  }
  SItemPanel* old = focusPanel_;
  focusPanel_ = panel;
  // focusPanel_ already names the new panel, so the old one's loss report, which compares against
  // it, cannot clear it.
  if (old && old != panel) old->SetFocus(0);
}

bool SListViewBase::MoveRowFocus(bool forward, int selectedRow) {
  // Order of choice: the row whose widget has the focus, then the hovered row, then the selected
  // one if the earlier choice has no focusable widget.
  SItemPanel* panel = focusPanel_ && focusPanel_->GetFocusedChild() ? focusPanel_ : nullptr;
  if (!panel) panel = hover_;
  if (!panel || panel->GetFocusableChildren().empty()) panel = GetItemPanel(selectedRow);
  return panel && panel->MoveFocus(forward);
}

void SListViewBase::DropRowFocusUnlessAt(POINT pt) {
  if (!focusPanel_) return;
  SWindow* f = focusPanel_->GetFocusedChild();
  if (!f || !f->GetWindowRect().Contains(pt)) focusPanel_->SetFocus(0);
}

void SListViewBase::OnSetFocus() {
  // focusPanel_ outlives the list's own loss of focus, so the same widget can be told when focus
  // returns.
  if (focusPanel_) focusPanel_->NotifyListFocus(true);
}

void SListViewBase::OnKillFocus() {
  if (focusPanel_) focusPanel_->NotifyListFocus(false);
}

BOOL SListViewBase::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_KEYDOWN || msg == WM_CHAR) {
    // The character a Tab used for moving the focus makes is no input.
    if (msg == WM_CHAR && wp == u'\t' && tabMoved_) {
      tabMoved_ = false;
      return TRUE;
    }
    // A new key press ends the wait for the Tab character, so a later one is not swallowed by
    // mistake.
    if (msg == WM_KEYDOWN) tabMoved_ = false;
    // The widget that has the focus inside a row hears keys first.
    if (focusPanel_ && focusPanel_->GetFocusedChild()) {
      BOOL handled = FALSE;
      result = focusPanel_->SSendMessage(msg, wp, lp, &handled);
      if (handled) return TRUE;
    }
    // GetKeyState is negative while Shift is down, so a non-negative value means forward.
    if (msg == WM_KEYDOWN && wp == VK_TAB && MoveRowFocus(GetKeyState(VK_SHIFT) >= 0, CurrentRow())) {
      tabMoved_ = true;
      return TRUE;
    }
  }
  return SPanel::ProcessSwndMessage(msg, wp, lp, result);
}

void SListViewBase::DrawDividers(IRenderTarget* rt) {
  if (!dividerSkin_ || !locator_) return;
  int gap = locator_->GetDividerSize();
  if (gap <= 0) return;
  rt->PushClipRect(GetListRect());
  for (auto& info : visible_) {
    CRect rc = info.panel->GetWindowRect();
    // The divider fills the gap below a row: a row ending at 60 with a gap of 2 gets the strip
    // from 60 to 62.
    dividerSkin_->Draw(rt, CRect(rc.left, rc.bottom, rc.right, rc.bottom + gap), 0);
  }
  rt->PopClip();
}

}  // namespace kit
