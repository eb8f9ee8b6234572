/*
 * Acts as the container for a row's widgets: mouse messages go through router_, keys go to the
 * widget in focus_, and host services such as timers, drag and drop and tooltips are passed to the
 * container the panel itself sits in. The list behind owner_ is told of changes in capture, focus
 * and hover. focus_ is kept while the list is unfocused, so GetFocus then returns 0 although
 * GetFocusedChild still finds the widget. The locators convert between rows and vertical offsets,
 * counting a divider as part of the row above it.
 */
#include "platform/kit/SItemPanel.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

namespace kit {

SItemPanel::SItemPanel(IItemContainer* owner) : owner_(owner) {
  clickable_ = true;
  SetContainerForChildren(this);
}

SItemPanel::~SItemPanel() {
  // Children die after this part of the panel; they must reach the host.
  SetContainerForChildren(nullptr);
}

bool SItemPanel::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  SApplication* app = SApplication::getSingletonPtr();
  if (n == u"colorselbkgnd") {
    if (app) app->ParseColor(value, colorSel_);
    return true;
  }
  if (n == u"colorhoverbkgnd") {
    if (app) app->ParseColor(value, colorHover_);
    return true;
  }
  return SWindow::SetAttribute(rawName, value, loading);
}

void SItemPanel::OnPaint(IRenderTarget* rt) {
  SWindow::OnPaint(rt);
  if (IsChecked()) rt->FillRect(GetWindowRect(), colorSel_);
  else if (IsHovered()) rt->FillRect(GetWindowRect(), colorHover_);
}

void SItemPanel::OnLButtonDown(UINT, POINT) {
  EventItemPanelClick evt(this);
  evt.bubbleUp = false;
  FireEvent(evt);
}

// The container the panel sits in, as opposed to the panel's own role as container for its
// children. It can be null, and the forwarding methods then answer with false, null or an empty
// value.
ISwndContainer* SItemPanel::Outer() const { return SWindow::GetContainer(); }

// Accepts strict descendants only: the walk starts at the parent, so the panel's own handle gives
// null, as does an element of another tree.
SWindow* SItemPanel::Inner(SWND swnd) const {
  if (!swnd) return nullptr;
  SWindow* w = SWindow::FromSwnd(swnd);
  for (SWindow* p = w ? w->GetParent() : nullptr; p; p = p->GetParent())
    if (p == this) return w;
  return nullptr;
}

// Depth-first walk with an explicit stack. Children are pushed last to first so they pop in layout
// order, each parent before its own children. A hidden or disabled element is not pushed, which
// leaves out its whole subtree.
std::vector<SWindow*> SItemPanel::GetFocusableChildren() const {
  std::vector<SWindow*> found;
  std::vector<const SWindow*> stack{this};
  while (!stack.empty()) {
    const SWindow* w = stack.back();
    stack.pop_back();
    for (size_t i = w->GetChildrenCount(); i-- > 0;) {
      SWindow* c = w->GetChild(i);
      if (c->IsVisible() && !c->IsDisabled()) stack.push_back(c);
    }
    if (w != this && w->IsFocusable()) found.push_back(const_cast<SWindow*>(w));
  }
  return found;
}

SWindow* SItemPanel::GetFocusedChild() const { return Inner(focus_); }
SWindow* SItemPanel::GetHoveredChild() const { return Inner(router_.GetHover()); }

bool SItemPanel::MoveFocus(bool forward) {
  std::vector<SWindow*> order = GetFocusableChildren();
  if (order.empty()) return false;
  auto it = std::find(order.begin(), order.end(), GetFocusedChild());
  // With no focused widget in the list, Tab starts at the first and Shift+Tab at the last.
  // Otherwise the index wraps: of 3 widgets, going back from 0 gives (0 + 3 - 1) % 3 = 2.
  size_t next = 0;
  if (it == order.end()) next = forward ? 0 : order.size() - 1;
  else if (forward) next = (size_t(it - order.begin()) + 1) % order.size();
  else next = (size_t(it - order.begin()) + order.size() - 1) % order.size();
  SWindow* old = GetFocusedChild();
  SetFocus(order[next]->GetSwnd());
  // Must follow SetFocus, which clears the flag; the two repaints below then happen with it set.
  focusByKey_ = true;
  if (old) old->Invalidate();
  order[next]->Invalidate();
  return true;
}

void SItemPanel::ResetInnerState() {
  if (SWindow* f = GetFocusedChild()) {
    // Read before focus_ is cleared, because GetFocus returns focus_ itself. A widget in an
    // unfocused list gets no WM_KILLFOCUS here.
    bool heard = GetFocus() != 0;  // the widget was told of the focus
    focus_ = 0;
    if (heard) f->SSendMessage(WM_KILLFOCUS);
    if (owner_) owner_->OnItemSetFocus(this, false);
  }
  // Also drops a handle that no longer resolves to a widget inside the panel, which the block
  // above skips.
  focus_ = 0;
  router_.UpdateHover(nullptr);
  if (router_.GetCapture()) ReleaseCapture(router_.GetCapture());
}

void SItemPanel::NotifyListFocus(bool focused) {
  if (SWindow* f = GetFocusedChild()) f->SSendMessage(focused ? WM_SETFOCUS : WM_KILLFOCUS);
}

HWND SItemPanel::GetHostHwnd() const {
  ISwndContainer* c = Outer();
  return c ? c->GetHostHwnd() : nullptr;
}

bool SItemPanel::OnFireEvent(EventArgs& evt) {
  ISwndContainer* c = Outer();
  return c && c->OnFireEvent(evt);
}

void SItemPanel::RequestRelayout() { SWindow::RequestRelayout(); }

SWND SItemPanel::SetCapture(SWND swnd) {
  SWND old = router_.SetCapture(swnd);
  if (owner_) owner_->OnItemSetCapture(this, true);
  return old;
}

bool SItemPanel::ReleaseCapture(SWND swnd) {
  // Only the current holder can release, so one widget cannot end another's capture.
  if (router_.GetCapture() != swnd || !swnd) return false;
  router_.SetCapture(0);
  if (owner_) owner_->OnItemSetCapture(this, false);
  return true;
}

SWND SItemPanel::GetFocus() const {
  // Widgets in a row count as focused only while the list has the focus.
  const SWindow* list = GetParent();
  return list && list->IsFocused() ? focus_ : 0;
}

// A zero handle, or one from outside the panel, clears the focus.
void SItemPanel::SetFocus(SWND swnd) {
  focusByKey_ = false;  // MoveFocus says when a key moved it
  SWindow* now = Inner(swnd);
  SWindow* old = GetFocusedChild();
  SWindow* list = GetParent();
  // Choosing the same widget again still goes on while the list is unfocused, so that the list can
  // take the host's focus below.
  if (now == old && (!list || list->IsFocused())) return;
  // Set before any message is sent: NotifyListFocus finds the widget to tell through focus_.
  focus_ = now ? swnd : 0;
  if (old && old != now) old->SSendMessage(WM_KILLFOCUS);
  if (owner_) owner_->OnItemSetFocus(this, now != nullptr);
  // The list takes the host's focus first; it tells the row's widget.
  if (now && list && !list->IsFocused()) list->SetFocus();
  else if (now) now->SSendMessage(WM_SETFOCUS);
}

bool SItemPanel::SetSwndTimer(SWND swnd, char id, UINT elapse) {
  ISwndContainer* c = Outer();
  return c && c->SetSwndTimer(swnd, id, elapse);
}

void SItemPanel::KillSwndTimer(SWND swnd, char id) {
  if (ISwndContainer* c = Outer()) c->KillSwndTimer(swnd, id);
}

bool SItemPanel::RegisterTimelineHandler(ITimelineHandler* handler) {
  ISwndContainer* c = Outer();
  return c && c->RegisterTimelineHandler(handler);
}

bool SItemPanel::UnregisterTimelineHandler(ITimelineHandler* handler) {
  ISwndContainer* c = Outer();
  return c && c->UnregisterTimelineHandler(handler);
}

// Clears the capture, hover and focus held by the element without sending it any message, tells
// the owner of each change, then lets the outer container do its own cleanup.
void SItemPanel::OnElementDestroyed(SWND swnd) {
  if (router_.GetCapture() == swnd) ReleaseCapture(swnd);
  if (router_.Forget(swnd) && owner_) owner_->OnItemHoverChanged(this, nullptr);
  if (focus_ == swnd) {
    focus_ = 0;
    if (owner_) owner_->OnItemSetFocus(this, false);
  }
  if (ISwndContainer* c = Outer()) c->OnElementDestroyed(swnd);
}

bool SItemPanel::RegisterDragDrop(SWND swnd, ::IDropTarget* target) {
  ISwndContainer* c = Outer();
  return c && c->RegisterDragDrop(swnd, target);
}

bool SItemPanel::UnregisterDragDrop(SWND swnd) {
  ISwndContainer* c = Outer();
  return c && c->UnregisterDragDrop(swnd);
}

IToolTip* SItemPanel::GetToolTip() const {
  ISwndContainer* c = Outer();
  return c ? c->GetToolTip() : nullptr;
}

std::u16string SItemPanel::GetTranslationContext() const {
  ISwndContainer* c = Outer();
  return c ? c->GetTranslationContext() : std::u16string();
}

POINT SItemPanel::GetCursorPoint() const {
  ISwndContainer* c = Outer();
  return c ? c->GetCursorPoint() : POINT{0, 0};
}

void SItemPanel::OnHoverChanged(SWindow* hovered) {
  if (owner_) owner_->OnItemHoverChanged(this, hovered);
}

BOOL SItemPanel::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // Takes moves and the left, right and middle buttons; the wheel goes on to SWindow.
  if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK && msg != WM_MOUSEWHEEL) {
    // A press anywhere on the row is a click on the row as well.
    if (msg == WM_LBUTTONDOWN) OnLButtonDown(UINT(wp), POINT{short(LOWORD(lp)), short(HIWORD(lp))});
    router_.Route(msg, wp, lp);
    return TRUE;
  }
  // Clears the hover inside the row, then falls through so that SWindow handles the leave for the
  // panel itself.
  if (msg == WM_MOUSELEAVE) router_.UpdateHover(nullptr);
  if (msg == WM_KEYDOWN || msg == WM_CHAR) {
    // A key that no focused widget takes is marked as not handled.
    if (!SInputRouter::SendToFocus(GetFocusedChild(), msg, wp, lp, &result)) SetMsgHandled(FALSE);
    return TRUE;
  }
  return SWindow::ProcessSwndMessage(msg, wp, lp, result);
}

int SListViewItemLocatorFix::GetTotalHeight() const {
  int n = Count();
  return n > 0 ? n * (height_ + divider_) : 0;
}

int SListViewItemLocatorFix::Position2Item(int pos) const {
  int n = Count();
  // A position above the first row counts as row 0; -1 is returned only for an empty list.
  if (n == 0 || pos < 0) return n == 0 ? -1 : 0;
  // With height 30 and divider 2, position 65 gives 65 / 32 = row 2. Positions past the end give
  // the last row.
  return std::min(pos / (height_ + divider_), n - 1);
}

int SListViewItemLocatorFlex::GetItemHeight(int row) const {
  return row >= 0 && row < int(heights_.size()) ? heights_[row] : defHeight_;
}

// Rows exist in heights_ only after OnDataSetChanged, which also resets every height to the
// default. Until then a height set here is ignored.
void SListViewItemLocatorFlex::SetItemHeight(int row, int height) {
  if (row >= 0 && row < int(heights_.size())) heights_[row] = std::max(height, 1);
}

int SListViewItemLocatorFlex::GetTotalHeight() const {
  int total = 0;
  for (int h : heights_) total += h + divider_;
  return total;
}

// Adds up the rows before this one, so the cost grows with the row number. A row past the end
// gives the total height.
int SListViewItemLocatorFlex::Item2Position(int row) const {
  int pos = 0;
  for (int i = 0; i < row && i < int(heights_.size()); ++i) pos += heights_[i] + divider_;
  return pos;
}

// Walks the running bottom edges. Heights 20, 50 and 30 with divider 2 end at 22, 74 and 106, so
// position 21 is still row 0 and 22 is row 1.
int SListViewItemLocatorFlex::Position2Item(int pos) const {
  if (heights_.empty()) return -1;
  int top = 0;
  for (int i = 0; i < int(heights_.size()); ++i) {
    top += heights_[i] + divider_;
    if (pos < top) return i;
  }
  return int(heights_.size()) - 1;
}

}  // namespace kit
