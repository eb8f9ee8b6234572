/*
 * Shows an adapter's rows as item panels under a header whose columns place the cells. A data
 * change reaches OnDataSetChanged through the observer, which refreshes the locator, then the
 * scroll bars and header, and last the visible panels; that order matters because each step reads
 * the one before. The set of selected rows lives in the adapter, while current_ is kept here.
 * Mouse input goes through HandleMouse, which chooses between a selection band, a row move and
 * passing the message to a row's panel. The band and the drop line are drawn over the finished
 * tree.
 */
#include "controls/widgets/SMCListViewEx.h"

#include <algorithm>

#include "platform/kit/Controls.h"
#include "platform/kit/SApplication.h"

using namespace kit;

namespace {
constexpr char kTimerAutoScroll = 110;
// Held movement becomes a row move only after this much time since pressTime_, so a click with a
// slight jerk remains a click.
constexpr ULONGLONG kMoveDelayMs = 100;

SizeUnit DefaultUnit() {
  SApplication* app = SApplication::getSingletonPtr();
  return app ? app->GetDefUnit() : SizeUnit::kPx;
}
bool BoolAttr(const std::u16string& v) { return ParseSwitch(v); }
// Lets a band be dragged in any direction: corners (50,80) and (20,30) give 20, 30, 50, 80.
CRect Normalised(POINT a, POINT b) {
  return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}
}  // namespace

void SMCListViewDataSetObserverEx::onChanged() { view_->OnDataSetChanged(); }
void SMCListViewDataSetObserverEx::onInvalidated() { view_->OnDataSetInvalidated(); }
// The index is ignored: a change to one row refreshes the whole view, since its height may shift
// the rows below.
void SMCListViewDataSetObserverEx::OnItemChanged(int) { view_->OnDataSetChanged(); }

SMCListViewEx::SMCListViewEx() : observer_(new SMCListViewDataSetObserverEx(this)) { invalidated_ = true; }

SMCListViewEx::~SMCListViewEx() {
  if (adapter_) {
    // Unregistered first, because the adapter may outlive the view and would otherwise notify an
    // observer whose view is gone.
    adapter_->unregisterDataSetObserver(observer_);
    adapter_->Release();
  }
  observer_->Release();
}

// Names match without regard to case, and unknown ones go to the base class as written. A known
// name returns true even if its value does not parse.
bool SMCListViewEx::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  SApplication* app = SApplication::getSingletonPtr();
  int iv = 0;
  if (n == u"headerheight") ParseLayoutSize(value, DefaultUnit(), headerHeight_);
  else if (n == u"hottrack") ParseInt(value, hotTrack_);
  else if (n == u"wanttab") ParseInt(value, wantTab_);
  else if (n == u"canswapitem") ParseInt(value, canSwapItem_);
  else if (n == u"colorswapline") {
    if (app) app->ParseColor(value, colorSwapLine_);
  } else if (n == u"colordropbk") {
    if (app) app->ParseColor(value, colorDropBk_);
  } else if (n == u"dropbkalpha") {
    if (ParseInt(value, iv)) dropBkAlpha_ = iv;
  } else if (n == u"hscrollshow") hscrollShow_ = BoolAttr(value) ? 1 : 0;
  else if (n == u"vscrollshow") vscrollShow_ = BoolAttr(value) ? 1 : 0;
  else if (n == u"droplineheight") {
    if (ParseInt(value, iv)) dropLineHeight_ = std::max(iv, 0);
  } else return SListViewBase::SetAttribute(rawName, value, loading);
  // While loading there is no repaint for each attribute.
  if (!loading) Invalidate();
  return true;
}

bool SMCListViewEx::InitFromXml(pugi::xml_node node) {
  SPanel::InitFromXml(node);
  ReadTemplate(node);
  // Only the first header among the children is used; without one the method fails, and header_
  // stays null, which the other methods check for.
  for (size_t i = 0; i < GetChildrenCount(); ++i)
    if (SHeaderCtrl* h = sobj_cast<SHeaderCtrl>(GetChild(i))) {
      header_ = h;
      break;
    }
  if (!header_) return false;
  header_->subscribeEvent(EVT_HEADER_CLICK, [this](EventArgs* e) {
    OnHeaderClick(static_cast<EventHeaderClick*>(e)->iItem);
    return true;
  });
  // A resize or swap keeps the set of columns, so the existing panels are merely placed again; an
  // insert or delete below refills the rows.
  for (int id : {int(EVT_HEADER_ITEMCHANGING), int(EVT_HEADER_ITEMSWAP)})
    header_->subscribeEvent(id, [this](EventArgs*) {
      OnHeaderChanged();
      return true;
    });
  for (int id : {int(EVT_HEADER_ITEMINSERTED), int(EVT_HEADER_ITEMDELETED)})
    header_->subscribeEvent(id, [this](EventArgs*) {
      OnHeaderColumnsChanged();
      return true;
    });
  return true;
}

// Needs the locator to be set beforehand. Passing null detaches the old adapter, and the
// OnDataSetChanged at the end then returns at once.
bool SMCListViewEx::SetAdapter(IMcAdapterEx* adapter) {
  if (!locator_) return false;
  if (adapter_) {
    adapter_->unregisterDataSetObserver(observer_);
    adapter_->Release();
  }
  adapter_ = adapter;
  // A row index of the old adapter means nothing in the new one.
  current_ = -1;
  BindAdapter(adapter);
  if (adapter_) {
    adapter_->AddRef();
    adapter_->registerDataSetObserver(observer_);
  }
  OnDataSetChanged();
  return true;
}

// The top is capped at the bottom, so a view shorter than its header gets an empty list area and
// not an inverted one.
CRect SMCListViewEx::GetListRect() const {
  CRect rc = GetViewRect();
  rc.top = std::min(rc.bottom, rc.top + headerHeight_.ToPixels(GetScale()));
  return rc;
}

// Turns content positions into window coordinates. With the list's top at 24, a row position of 90
// and a scroll position of 60, the row starts at 24 + 90 - 60 = 54. Its width is that of all
// columns, so it may reach past the view.
CRect SMCListViewEx::RowRect(int row) const {
  CRect list = GetListRect();
  int x = GetClientRect().left - hbar_.pos;
  int y = list.top + locator_->Item2Position(row) - vbar_.pos;
  int w = header_ ? header_->GetTotalWidth() : list.Width();
  return CRect(x, y, x + w, y + locator_->GetItemHeight(row));
}

SWindow* SMCListViewEx::SwndFromPoint(POINT pt) {
  if (!IsVisible() || !GetWindowRect().Contains(pt)) return nullptr;
  // The header can be wider than the view, so a point must lie inside both before the header gets
  // it.
  if (header_ && header_->IsVisible() && header_->GetWindowRect().Contains(pt) &&
      GetViewRect().Contains(pt))
    return header_->SwndFromPoint(pt);
  // Rows and their panels are fed by the view itself.
  return this;
}

void SMCListViewEx::PlaceHeader() {
  if (!header_) return;
  CRect client = GetClientRect();
  int h = headerHeight_.ToPixels(GetScale());
  // The header scrolls sideways with the rows. The scroll position is added back to the visible
  // width so that its right end still reaches the view's edge: a view of 300 scrolled by 50 needs
  // a width of 350.
  int x = client.left - hbar_.pos;
  // First at the visible width, so a fitting header fits the list; then as
  // wide as its columns when they need more.
  int visible = GetViewRect().Width() + hbar_.pos;
  header_->Move(CRect(x, client.top, x + visible, client.top + h));
  header_->Move(CRect(x, client.top, x + std::max(header_->GetTotalWidth(), visible), client.top + h));
  // Drawn last, so rows scrolled under it stay hidden.
  if (GetChild(GetChildrenCount() - 1) != header_) {
    RemoveChild(header_);
    InsertChild(header_);
  }
}

// Each bar takes room from the other, so they are decided together. Ranges run from 0 to the
// content size minus 1, and an axis without overflow gets a range equal to its page and position
// 0.
void SMCListViewEx::UpdateScrollBars() {
  if (!locator_) return;
  CRect client = GetClientRect();
  int headerH = headerHeight_.ToPixels(GetScale());
  int contentW = header_ ? header_->GetTotalWidth() : 0, contentH = locator_->GetTotalHeight();
  int visW = client.Width(), visH = std::max(client.Height() - headerH, 0);
  int sb = GetSbWidth();
  // The second case is content that fits only until the horizontal bar takes its strip: height
  // 200, content 195, bar 17 and columns too wide give 200 < 212, so the vertical bar is needed
  // too.
  bool needV = visH < contentH || (visH < contentH + sb && visW < contentW && hscrollShow_);
  bool showV = false, showH = false;
  if (needV) {
    if (vscrollShow_) {
      showV = true;
      SetScrollRange(true, 0, contentH - 1);
      SetScrollPage(true, visH);
    }
    int width = showV ? visW - sb : visW;
    if (hscrollShow_ && width < contentW) {
      showH = true;
      // The horizontal bar covers the bottom strip, so the vertical page set above shrinks by its
      // height.
      if (showV) SetScrollPage(true, std::max(visH - sb, 0));
      SetScrollRange(false, 0, contentW - 1);
      SetScrollPage(false, std::max(width, 0));
    } else {
      SetScrollPage(false, width);
      SetScrollRange(false, 0, std::max(width - 1, 0));
      hbar_.pos = 0;
    }
  } else {
    SetScrollPage(true, visH);
    SetScrollRange(true, 0, std::max(visH - 1, 0));
    vbar_.pos = 0;
    if (hscrollShow_ && visW < contentW) {
      showH = true;
      SetScrollRange(false, 0, contentW - 1);
      SetScrollPage(false, visW);
    } else {
      SetScrollPage(false, visW);
      SetScrollRange(false, 0, std::max(visW - 1, 0));
      hbar_.pos = 0;
    }
  }
  if (!showV && !vscrollShow_) vbar_.pos = std::clamp(vbar_.pos, 0, std::max(contentH - visH, 0));
  vbar_.shown = showV, hbar_.shown = showH;
  // Clamped after the ranges are set, because content that shrank may leave the old position past
  // the new end.
  vbar_.pos = std::clamp(vbar_.pos, vbar_.min, vbar_.MaxPos());
  hbar_.pos = std::clamp(hbar_.pos, hbar_.min, hbar_.MaxPos());
  Invalidate();
}

unsigned SMCListViewEx::RowState(int row) { return adapter_->IsSelected(row) ? unsigned(WndState_Check) : 0u; }

void SMCListViewEx::OnPanelClick(SItemPanel* panel) {
  int row = int(panel->GetItemIndex());
  // A click on the row that is already current raises no further selection events.
  if (row != current_) SetSel(row, true);
}

// Walks the header in display order, while iOrder names the adapter's column, so swapped columns
// take their cells along. Widths add up: columns of 100 and 80 start at the row's left edge and
// 100 to its right.
void SMCListViewEx::PlaceColumns(SItemPanel* panel, const CRect& rc) {
  if (!header_ || !adapter_) return;
  std::set<std::u16string> shown;
  int x = rc.left;
  for (int i = 0; i < header_->GetItemCount(); ++i) {
    int w = header_->GetItemWidth(i);
    std::u16string name = adapter_->GetColumnName(header_->GetItem(i)->iOrder);
    if (SWindow* col = panel->FindChildByName(name, 1)) {
      col->SetVisible(true, false);
      col->Move(CRect(x, rc.top, x + w, rc.bottom));
    }
    shown.insert(name);
    // Names are only added here, so a cell whose column was deleted can still be found and hidden
    // below; if the column returns, the loop shows it again.
    columnNames_.insert(name);
    x += w;
  }
  // A column taken off the header leaves no cell behind in the rows.
  for (const auto& name : columnNames_)
    if (!shown.count(name))
      if (SWindow* col = panel->FindChildByName(name, 1)) col->SetVisible(false, false);
}

// Does nothing until both adapter and locator exist. The locator is refreshed first, since row
// positions and the total height used further down come from it.
void SMCListViewEx::OnDataSetChanged() {
  if (!adapter_ || !locator_) return;
  locator_->OnDataSetChanged();
  int count = adapter_->getCount();
  if (current_ >= count) current_ = -1;
  // Rows that are gone must not stay selected or anchored.
  if (auto* base = dynamic_cast<SMcAdapterBaseEx*>(adapter_)) base->DropRowsFrom(count);
  else adapter_->GetSelection().remove_if([count](int row) { return row >= count; });
  // Placing the header can change its column widths, which the bars depend on, so they are
  // computed before and after it. The second pass settles the scroll positions used for the
  // visible rows.
  UpdateScrollBars();
  PlaceHeader();
  UpdateScrollBars();
  UpdateVisibleItems();
}

// The same sequence as after a data change, but without touching the locator or the selection, as
// only the geometry is new.
void SMCListViewEx::UpdateChildrenPosition() {
  if (header_) header_->UpdateChildrenPosition();
  UpdateScrollBars();
  PlaceHeader();
  UpdateScrollBars();
  UpdateVisibleItems();
}

// Any negative row clears the selection; a row past the end is ignored. Picking the current row
// again still reduces a multiple selection to that row, but raises no changed event.
void SMCListViewEx::SetSel(int row, bool notify) {
  if (!adapter_ || row >= adapter_->getCount()) return;
  if (row < 0) row = -1;
  int old = current_;
  current_ = row;
  adapter_->SelectOnly(row);
  // The new row is already in place when handlers are asked. If they refuse, the old row comes
  // back as the only selected one.
  if (notify && !FireSelChanging(old, row)) {
    current_ = old;
    adapter_->SelectOnly(old);
    return;
  }
  if (old == row) return;
  MoveRowCheck(old, row);
  if (notify) FireSelChanged(old, row);
}

// Returns true only if the position really moved. At the end of the range an active band still
// extends to the cursor, so the selection keeps following it.
bool SMCListViewEx::OnScroll(bool vertical, int code, int pos) {
  int before = GetScrollPos(vertical);
  SPanel::OnScroll(vertical, code, pos);
  int after = GetScrollPos(vertical);
  POINT cursor = GetContainer() ? GetContainer()->GetCursorPoint() : POINT{0, 0};
  if (before == after) {
    if (bandActive_) BandCursorExtend(cursor);
    return false;
  }
  if (vertical) {
    UpdateVisibleItems();
    if (bandActive_) {
      BandCursorExtend(cursor);
      // Keeps the band's start on the same content: scrolling down by 20 moves a start at y = 100
      // up to 80.
      bandStart_.y -= after - before;
    }
  } else {
    UpdateVisibleItems();
  }
  return true;
}

void SMCListViewEx::BandCursorExtend(POINT cursor) {
  if (!adapter_) return;
  // Probes at the x where the band began, so a cursor beside the rows still finds the row at its
  // height. Above the list the first visible row is used, below the rows the last visible one.
  POINT probe{bandStart_.x, cursor.y};
  int row = HitRow(probe);
  if (row >= 0) adapter_->ExtendSelectTo(row);
  else if (cursor.y < GetListRect().top && !visible_.empty()) adapter_->ExtendSelectTo(firstVisible_);
  else if (cursor.y >= GetListRect().top && !visible_.empty() && !adapter_->GetSelection().empty() &&
           adapter_->GetSelection().front() != -1)
    adapter_->ExtendSelectTo(firstVisible_ + int(visible_.size()) - 1);
}

CRect SMCListViewEx::BandRect() const {
  CRect rc = Normalised(bandStart_, bandCur_);
  // One pixel more on each side, so that the border lines are repainted along with the fill.
  rc.Inflate(RECT{1, 1, 1, 1});
  return rc;
}

void SMCListViewEx::EndBand() {
  bandActive_ = false;
  timerRunning_ = false;
  KillTimer(kTimerAutoScroll);
  InvalidateRect(BandRect());
  // The adapter is told once the band is over; the selection itself was extended during the drag.
  if (adapter_) adapter_->OnSelectionChanged();
}

// A button of a row is pressed as on any row: on a selected row too the
// press goes to it instead of arming a move ("重试" on a row that was
// clicked before).
bool SMCListViewEx::PressesRowButton(kit::SItemPanel* panel, POINT pt) {
  // A hit on the panel itself or on a disabled button does not count, so such a press can still
  // arm a move.
  kit::SWindow* hit = panel ? panel->SwndFromPoint(pt) : nullptr;
  return hit && hit != panel && !hit->IsDisabled(true) && kit::sobj_cast<kit::SButton>(hit);
}

// A plain left press either arms a move (armed_) or opens a band (bandActive_), not both. An armed
// press turns into moving_ through held movement, and the release commits the move, picks the row
// or ends the band. The steps run in this order because the forwarding in step 3 depends on what
// the first two decided.
void SMCListViewEx::HandleMouse(UINT msg, WPARAM wp, LPARAM lp) {
  if (!adapter_) return;
  // The casts to short keep the sign: with the mouse captured, a point left of or above the window
  // has negative coordinates.
  POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
  SItemPanel* panel = nullptr;
  int row = HitRow(pt, &panel);
  CRect list = GetListRect();
  // Step 1: held movement.
  if (msg == WM_MOUSEMOVE && (wp & MK_LBUTTON)) {
    // A band never turns into a move, so dragging a band cannot reorder rows.
    if (!bandActive_ && pressTime_ && GetTickCount64() - pressTime_ > kMoveDelayMs && canSwapItem_) moving_ = true;
    if (bandActive_) {
      // Cleared on each move and set again only while the pointer is off the rows, so scrolling
      // stops as soon as it returns to one.
      scrollLeft_ = scrollRight_ = scrollUp_ = scrollDown_ = false;
      // Invalidated before and after the update, to erase the old band as well as draw the new
      // one.
      InvalidateRect(BandRect());
      bandCur_ = pt;
      InvalidateRect(BandRect());
      if (row >= 0) {
        adapter_->ExtendSelectTo(row);
      } else {
        int probe = HitRow(POINT{bandStart_.x, pt.y});
        if (probe >= 0) adapter_->ExtendSelectTo(probe);
        if (pt.x < list.left) scrollLeft_ = true;
        else if (pt.x > list.right) scrollRight_ = true;
        if (pt.y < list.top) scrollUp_ = true;
        else if (pt.y > list.bottom) scrollDown_ = true;
      }
      // Started once per band and left running; OnTimer does nothing while no direction flag is
      // set.
      if (!timerRunning_) timerRunning_ = SetTimer(kTimerAutoScroll, 10);
    } else if (moving_) {
      moved_ = true;
      if (panel) {
        CRect rc = panel->GetWindowRect();
        // The upper half of the row means a drop above it: for a row from 40 to 70, y = 54 is
        // above and y = 55 below.
        dropAbove_ = pt.y < rc.top + rc.Height() / 2;
        panel->Invalidate();
        // A hovered row that touches the lower or upper edge scrolls the list by a line, so a drag
        // can reach rows out of view.
        if (rc.bottom >= GetViewRect().bottom) OnScroll(true, kScrollLineDown, 0);
        else if (rc.top <= list.top) OnScroll(true, kScrollLineUp, 0);
      }
      Invalidate();
    }
  }
  bool pressForwarded = true;
  // Step 2: the press, by its exact key state.
  if (msg == WM_LBUTTONDOWN) {
    SetFocus();
    DropRowFocusUnlessAt(pt);
    // Keeps moves and the release coming after the pointer leaves the view. Step 4 gives the
    // capture back, as does OnKillFocus.
    SetCapture();
    // Other key-state bits, such as the extra mouse buttons, are dropped so that the exact
    // comparisons below hold.
    UINT keys = UINT(wp) & (MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    if (keys == MK_SHIFT || keys == (MK_SHIFT | MK_LBUTTON)) {
      if (row >= 0) {
        pressTime_ = GetTickCount64();
        // Shift selects a range and returns before step 3, so the row's panel does not see a press
        // whose click would select that row alone. Control below returns early for the same
        // reason.
        adapter_->SelectRangeTo(row);
        adapter_->OnSelectionChanged();
      }
      return;
    }
    if (keys == MK_CONTROL || keys == (MK_CONTROL | MK_LBUTTON)) {
      if (row >= 0) {
        pressTime_ = GetTickCount64();
        adapter_->ToggleSelect(row);
        bool on = adapter_->IsSelected(row);
        // The panel's check state is set by hand, because this path does not go through SetSel,
        // which updates it otherwise.
        panel->ModifyState(on ? unsigned(WndState_Check) : 0u, on ? 0u : unsigned(WndState_Check));
        adapter_->OnSelectionChanged();
      }
      return;
    }
    armed_ = false;
    if (keys == MK_LBUTTON) {
      // Only a row that is already selected can be dragged; a press elsewhere starts a band.
      if (row >= 0 && adapter_->IsSelected(row) && canSwapItem_ && !PressesRowButton(panel, pt)) {
        moving_ = false, moved_ = false, armed_ = true;
        pressTime_ = GetTickCount64();
      } else {
        // Zero means that no move may grow out of this press.
        pressTime_ = 0;
        if (row >= 0) SetSel(-1, true);
        bandStart_ = bandCur_ = pt;
        bandActive_ = true;
        adapter_->SetAnchor(row >= 0 ? row : -1);
      }
    }
    // An armed press keeps the multi-selection: it is not handed to the row,
    // whose click would select that row alone.
    pressForwarded = !armed_;
  }
  // Step 3: hover and the message itself for the row's panel.
  if (msg == WM_MOUSEMOVE || panel) SetHover(panel, wp, lp);
  bool upSent = false;
  SItemPanel* target = MouseTarget();
  // Row panels hear nothing during a move, so their content does not react to the drag.
  if (target && !moving_ && pressForwarded) {
    target->SSendMessage(msg, wp, lp);
    upSent = msg == WM_LBUTTONUP;
  } else if (!target && (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN)) {
    SetSel(-1, true);
  }
  // Step 4: the release.
  if (msg == WM_LBUTTONUP) {
    if (!(wp & (MK_SHIFT | MK_CONTROL))) pressTime_ = 0;
    if (moving_) {
      if (!moved_ && panel) {
        panel->SSendMessage(WM_LBUTTONDOWN, wp, lp);
        panel->SSendMessage(WM_LBUTTONUP, wp, lp);
        upSent = true;
      }
      // The target is a gap between rows: a drop on the upper half of row 4 gives 4, on its lower
      // half 5, and off the rows -1.
      int target = panel ? (dropAbove_ ? row : row + 1) : -1;
      moving_ = false;
      adapter_->MoveSelectionTo(target);
    } else if (armed_ && panel) {
      // A press and release without movement on a selected row picks it.
      SetSel(row, true);
    }
    armed_ = false;
    if (bandActive_) EndBand();
    // The hovered panel hears the release once.
    if (SItemPanel* up = MouseTarget(); up && !upSent) {
      up->Invalidate();
      up->SSendMessage(WM_LBUTTONUP, wp, lp);
    }
    ReleaseCapture();
    capturePanel_ = nullptr;
    Invalidate();
  }
}

// Mouse messages are claimed here before the base class sees them. A press on a scroll bar is
// tried first, and while a bar is dragged its moves and release go to SPanel, so HandleMouse does
// not take them for a band.
BOOL SMCListViewEx::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_GETDLGCODE) {
    result = wantTab_ ? DLGC_WANTALLKEYS : DLGC_WANTARROWS;
    return TRUE;
  }
  // With wantTab the current row's panel hears a key first.
  if (msg == WM_KEYDOWN && wantTab_ && adapter_) {
    // There may be no panel when the current row is out of view or unset; the key then goes on to
    // the view itself.
    if (SItemPanel* panel = GetItemPanel(current_)) {
      BOOL handled = FALSE;
      result = panel->SSendMessage(msg, wp, lp, &handled);
      if (handled) return TRUE;
    }
  }
  if (msg == WM_MOUSEWHEEL) return SPanel::ProcessSwndMessage(msg, wp, lp, result);
  if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) {
    POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
    if (msg == WM_LBUTTONDOWN && BarPress(pt)) return TRUE;
    if (dragBar_ >= 0 && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP)) return SPanel::ProcessSwndMessage(msg, wp, lp, result);
    HandleMouse(msg, wp, lp);
    return TRUE;
  }
  if (msg == WM_MOUSELEAVE) {
    SetHover(nullptr, 0, 0);
    return SPanel::ProcessSwndMessage(msg, wp, lp, result);
  }
  return SListViewBase::ProcessSwndMessage(msg, wp, lp, result);
}

void SMCListViewEx::OnKeyDown(UINT vk, UINT, UINT) {
  if (!adapter_) {
    SetMsgHandled(FALSE);
    return;
  }
  // -1 stands for no change: Down on row 4 of 5 leaves the selection alone, while Down with
  // nothing current picks row 0.
  int count = adapter_->getCount(), next = -1;
  auto lastVisible = [&] { return visible_.empty() ? -1 : int(visible_.back().panel->GetItemIndex()); };
  switch (vk) {
    case VK_DOWN: next = current_ < count - 1 ? current_ + 1 : -1; break;
    case VK_UP: next = current_ > 0 ? current_ - 1 : -1; break;
    // A page or the whole list first, then the first or last row in view.
    case VK_PRIOR: OnScroll(true, kScrollPageUp, 0), next = firstVisible_; break;
    case VK_HOME: OnScroll(true, kScrollTop, 0), next = firstVisible_; break;
    case VK_NEXT: OnScroll(true, kScrollPageDown, 0), next = lastVisible(); break;
    case VK_END: OnScroll(true, kScrollBottom, 0), next = lastVisible(); break;
    default: SetMsgHandled(FALSE); return;
  }
  if (next >= 0 && next != current_) {
    // Scrolled before selecting, so the row is in view when selection handlers run.
    EnsureVisible(next);
    SetSel(next, true);
  }
}

// The first and last visible rows may be cut off, so they are scrolled for as well. A lower row is
// aligned to the bottom: if the next row starts at 300 and the page is 200, the position becomes
// 100. The very last row has no next row to measure from and scrolls to the end.
void SMCListViewEx::EnsureVisible(int row) {
  if (!adapter_ || !locator_ || row < 0 || row >= adapter_->getCount() || visible_.empty()) return;
  int first = firstVisible_, last = int(visible_.back().panel->GetItemIndex());
  if (row <= first) {
    OnScroll(true, kScrollThumbPosition, locator_->Item2Position(row));
  } else if (row >= last) {
    int page = std::max(GetListRect().Height(), 0);
    if (row == adapter_->getCount() - 1) OnScroll(true, kScrollBottom, 0);
    else OnScroll(true, kScrollThumbPosition, std::max(locator_->Item2Position(row + 1) - page, 0));
  }
}

// Only a negative row returns false; a horizontal request or a row past the end returns true
// without scrolling. A row wholly in view does not move. Aligned to the bottom, a row at 300 of
// height 30 with a divider of 1 in a view of 200 gives 131.
bool SMCListViewEx::ScrollItemIntoView(int row, bool vertical, bool alignTop) {
  if (row < 0) return false;
  if (!vertical || !adapter_ || !locator_ || row >= adapter_->getCount()) return true;
  int top = locator_->Item2Position(row), height = locator_->GetItemHeight(row);
  int view = std::max(GetListRect().Height(), 0), pos = vbar_.pos;
  if (top >= pos && top + height <= pos + view) return true;
  int want = alignTop ? top : std::max(top + height + locator_->GetDividerSize() - view, 0);
  OnScroll(true, kScrollThumbPosition, want);
  return true;
}

int SMCListViewEx::GetColumnCount() const { return header_ ? header_->GetItemCount() : 0; }

int SMCListViewEx::InsertColumn(int index, const std::u16string& text, int width, LPARAM data) {
  if (!header_) return -1;
  int at = header_->InsertItem(index, text, width, data, 0);
  UpdateScrollBars();
  return at;
}

bool SMCListViewEx::DeleteColumn(int index) {
  if (!header_ || !header_->DeleteItem(index)) return false;
  UpdateScrollBars();
  return true;
}

void SMCListViewEx::OnTimer(char id) {
  if (id != kTimerAutoScroll) {
    SetMsgHandled(FALSE);
    return;
  }
  // OnScroll also extends the band's selection, so the timer needs no selection code of its own.
  if (scrollDown_) OnScroll(true, kScrollLineDown, 0);
  else if (scrollUp_) OnScroll(true, kScrollLineUp, 0);
}

// A move in progress is dropped without moving any rows, while a band keeps the rows it has
// selected so far.
void SMCListViewEx::OnKillFocus() {
  SListViewBase::OnKillFocus();
  moving_ = false;
  armed_ = false;
  if (bandActive_) EndBand();
  KillTimer(kTimerAutoScroll);
  timerRunning_ = false;
  ReleaseCapture();
  capturePanel_ = nullptr;
}

void SMCListViewEx::OnHeaderChanged() {
  UpdateScrollBars();
  PlaceHeader();
  // Column changes leave the set of visible rows alone, so their panels are moved in place without
  // a refill.
  for (auto& info : visible_) {
    CRect rc = RowRect(int(info.panel->GetItemIndex()));
    info.panel->Move(rc);
    PlaceColumns(info.panel, rc);
  }
  Invalidate();
}

void SMCListViewEx::OnHeaderColumnsChanged() {
  // The panels take the new set of columns and the rows their texts.
  UpdateScrollBars();
  PlaceHeader();
  UpdateScrollBars();
  UpdateVisibleItems();
}

// Sort flags are indexed by the adapter's column, not by display position: if the first header
// item has iOrder 2, its flag goes to flags[2]. An iOrder outside the current item count is
// skipped, to stay within the array.
void SMCListViewEx::OnHeaderClick(int item) {
  if (!adapter_ || !header_) return;
  int n = header_->GetItemCount();
  std::vector<UINT> flags(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    int col = header_->GetItem(i)->iOrder;
    if (col >= 0 && col < n) flags[col] = header_->GetItem(i)->sortFlag;
  }
  // If the adapter declines, the header's flags and the rows stay as they were. Otherwise the
  // flags are copied back to the header items and the rows are refreshed in their new order.
  if (!adapter_->OnSort(header_->GetItem(item)->iOrder, flags, n)) return;
  for (int i = 0; i < n; ++i) {
    int col = header_->GetItem(i)->iOrder;
    if (col >= 0 && col < n) header_->GetItemMutable(i)->sortFlag = flags[col];
  }
  OnDataSetChanged();
}

void SMCListViewEx::OnPaint(IRenderTarget* rt) {
  RebuildIfInvalidated();
  SPanel::OnPaint(rt);
  DrawDividers(rt);
}

void SMCListViewEx::DrawTree(IRenderTarget* rt) {
  // The children are drawn first, so that the band and the drop line lie on top of the rows.
  SPanel::DrawTree(rt);
  if (!IsVisible()) return;
  CRect list = GetListRect();
  if (bandActive_) {
    CRect band = Normalised(bandStart_, bandCur_);
    CRect client = GetClientRect();
    // Each border line is drawn only if that edge of the band is in view; an edge scrolled out
    // leaves its side open.
    bool top = band.top >= list.top, left = band.left >= client.left, right = band.right <= client.right,
         bottom = band.bottom <= client.bottom;
    CRect shown = band.Intersect(list);
    if (!shown.IsEmpty()) {
      SColor fill = colorDropBk_;
      uint8_t scale = uint8_t(dropBkAlpha_ & 0xff);
      // Scales the colour's own alpha: 200 at a level of 128 becomes 100. Level 255 is left out
      // because dividing by 256 would turn 200 into 199.
      if (scale != 255) fill.a = uint8_t(fill.a * scale / 256);
      rt->PushClipRect(list);
      rt->FillRect(shown, fill);
      if (top) rt->DrawLine(POINT{band.left, band.top}, POINT{band.right, band.top}, colorDropBk_, 1);
      if (bottom)
        rt->DrawLine(POINT{band.left + 1, band.bottom - 1}, POINT{band.right - 1, band.bottom - 1}, colorDropBk_, 1);
      if (left) rt->DrawLine(POINT{band.left, band.top}, POINT{band.left, band.bottom}, colorDropBk_, 1);
      if (right)
        rt->DrawLine(POINT{band.right - 1, band.top + 1}, POINT{band.right - 1, band.bottom - 1}, colorDropBk_, 1);
      rt->PopClip();
    }
  } else if (moving_ && hover_) {
    CRect rc = hover_->GetWindowRect();
    // The line lies inside the hovered row, along the edge where the drop would land, so it agrees
    // with the target computed on release.
    CRect line = dropAbove_ ? CRect(rc.left, rc.top, rc.right, rc.top + dropLineHeight_)
                            : CRect(rc.left, rc.bottom - dropLineHeight_, rc.right, rc.bottom);
    line = line.Intersect(GetClientRect());
    if (!line.IsEmpty()) rt->FillRect(line, colorSwapLine_);
  }
}
