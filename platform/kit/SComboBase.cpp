/*
 * Implements a combo box and its popup. The combo owns one list box for its whole life and lends
 * it to the popup's root while the popup is open. DropDown sizes and places the popup, and Open
 * shows it and takes the mouse. Mouse, key, focus and capture events in the popup end in the
 * owner's OnDropDownEnd, which closes first and then selects. Closed popups are deleted later from
 * a timer, because closing often starts inside one of the popup's own message handlers.
 */
#include "platform/kit/SComboBase.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/kit/SApplication.h"

namespace kit {

namespace {

// One drop-down is open at a time (the UI thread's).
SDropDownWnd_ComboBox* g_open = nullptr;

// Closed drop-downs wait here until the message that closed them is done;
// the list is made on first use and never destroyed.
std::vector<SDropDownWnd_ComboBox*>& Doomed() {
  static auto* doomed = new std::vector<SDropDownWnd_ComboBox*>();
  return *doomed;
}
UINT_PTR g_reapTimer = 0;

void CALLBACK ReapDropDowns(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  // Cleared before the deletions, so a popup queued while they run starts a new timer.
  g_reapTimer = 0;
  std::vector<SDropDownWnd_ComboBox*> doomed;
  // Swapped into a local list so that anything added during the deletions cannot disturb this
  // loop.
  doomed.swap(Doomed());
  for (SDropDownWnd_ComboBox* d : doomed) delete d;
}

// An inset of 2 gives "2,2,-2,-2". Zero keeps its minus signs: "0,0,-0,-0".
std::u16string InsetPos(int inset) {
  std::string n = std::to_string(inset);
  return FromUtf8(n + "," + n + ",-" + n + ",-" + n);
}

}  // namespace

// ---------------------------------------------------------------------------
// SDropDownWnd_ComboBox

SDropDownWnd_ComboBox::SDropDownWnd_ComboBox(ISDropDownOwner* owner, SListBox* list) : owner_(owner), list_(list) {}

// Covers a popup deleted without Close: the hook and g_open must not outlive the object they lead
// to.
SDropDownWnd_ComboBox::~SDropDownWnd_ComboBox() {
  if (hook_) UnhookWindowsHookEx(hook_);
  if (g_open == this) g_open = nullptr;
}

UINT SDropDownWnd_ComboBox::CloseMessage() {
  // Registered once by name, which gives a number outside the range of the WM_ messages.
  static UINT msg = RegisterWindowMessageW(u"KitDropDownClose");
  return msg;
}

void SDropDownWnd_ComboBox::DeleteLater(SDropDownWnd_ComboBox* dropDown) {
  if (!dropDown) return;
  Doomed().push_back(dropDown);
  // One timer serves all the popups waiting. It has no window, so it fires through this thread's
  // message loop, after the current handler has returned to it.
  if (!g_reapTimer) g_reapTimer = ::SetTimer(nullptr, 0, 0, &ReapDropDowns);
}

bool SDropDownWnd_ComboBox::Open(HWND ownerHwnd, const RECT& rc, bool armed) {
  if (open_ || m_hWnd || !ownerHwnd) return false;
  // Another open drop-down of this thread closes first, as a press elsewhere would.
  if (g_open && g_open != this && g_open->open_) g_open->owner_->OnDropDownEnd(-1);
  ownerHwnd_ = ownerHwnd;
  // A rectangle with no width or height still gives a window of at least one pixel each way.
  int w = std::max<int>(rc.right - rc.left, 1), h = std::max<int>(rc.bottom - rc.top, 1);
  if (!Create(ownerHwnd, WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, rc.left,
              rc.top, w, h))
    return false;
  // The owner puts the list into the root here, before the layout, so the list has its place when
  // the window is first shown.
  owner_->OnCreateDropDown(this);
  UpdateLayout();
  // Set before the window is shown and captures the mouse, because the handlers ignore input while
  // this is false. A failed Create returns earlier, and Close then skips the owner's
  // OnDestroyDropDown.
  open_ = true;
  armed_ = armed;
  pressedOnRow_ = false;
  g_open = this;
  ShowWindow(SW_SHOWNOACTIVATE);
  ::SetCapture(m_hWnd);
  // Focus and activation changes of the owner reach us through a hook on
  // this thread's sent messages.
  hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &SDropDownWnd_ComboBox::OwnerHook, nullptr, GetCurrentThreadId());
  return true;
}

void SDropDownWnd_ComboBox::Close() {
  bool wasOpen = open_;
  // Cleared first: releasing the capture and destroying the window both send messages back to this
  // object, and those handlers must not end the drop-down a second time.
  open_ = false;
  if (hook_) {
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }
  if (g_open == this) g_open = nullptr;
  if (m_hWnd && ::GetCapture() == m_hWnd) {
    releasing_ = true;
    ::ReleaseCapture();
    releasing_ = false;
  }
  // The list leaves the tree before the window is destroyed, because it belongs to the combo and
  // is used again at the next opening.
  if (wasOpen) owner_->OnDestroyDropDown(this);
  // When Close is reached from WM_DESTROY the window is already going, and destroying_ prevents a
  // second DestroyWindow.
  if (m_hWnd && !destroying_) ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK SDropDownWnd_ComboBox::OwnerHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && g_open && g_open->open_ && g_open->m_hWnd) {
    const auto* cw = reinterpret_cast<const CWPSTRUCT*>(lp);
    HWND owner = g_open->ownerHwnd_;
    // The hook sees messages sent to any window of the thread; only the owner's host window and
    // its root window matter. Focus or activation that moves to the popup itself is not a loss.
    if (cw->hwnd == owner || cw->hwnd == GetAncestor(owner, GA_ROOT)) {
      bool lost = false;
      switch (cw->message) {
        case WM_KILLFOCUS: lost = reinterpret_cast<HWND>(cw->wParam) != g_open->m_hWnd; break;
        case WM_ACTIVATE: lost = LOWORD(cw->wParam) == WA_INACTIVE && reinterpret_cast<HWND>(cw->lParam) != g_open->m_hWnd; break;
        case WM_CANCELMODE: lost = true; break;
        case WM_SHOWWINDOW: lost = cw->wParam == FALSE; break;
        default: break;
      }
      // Closed from our own queue, not inside the owner's message.
      if (lost) PostMessageW(g_open->m_hWnd, CloseMessage(), 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL SDropDownWnd_ComboBox::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result,
                                                 DWORD msgMapID) {
  if (msg == CloseMessage()) {
    // The posted message can arrive after another route has already closed the popup, hence the
    // check.
    if (open_) owner_->OnDropDownEnd(-1);
    result = 0;
    return TRUE;
  }
  switch (msg) {
    case WM_MOUSEACTIVATE:
      result = MA_NOACTIVATE;
      return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
      if (open_) OnMouse(msg, wp, lp);
      return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The high word of lParam carries the KF_ flags, from which the owner reads whether Alt is
      // down. Keys it declines go on to the base class.
      if (open_ && owner_->OnDropDownKey(UINT(wp), HIWORD(lp))) return TRUE;
      break;
    case WM_CAPTURECHANGED:
      // Someone else took the mouse: a click elsewhere, a menu, another window.
      if (open_ && !releasing_ && reinterpret_cast<HWND>(lp) != hWnd) owner_->OnDropDownEnd(-1);
      return TRUE;
    case WM_DESTROY:
      // The owner window is going (and takes its popups with it).
      if (open_) {
        destroying_ = true;
        owner_->OnDropDownEnd(-1);
      }
      break;
    default:
      break;
  }
  return SHostWnd::ProcessWindowMessage(hWnd, msg, wp, lp, result, msgMapID);
}

void SDropDownWnd_ComboBox::OnMouse(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MOUSEWHEEL) {
    // Wheel messages carry screen coordinates, so they are passed on before the point is read as a
    // client position.
    list_->SSendMessage(WM_MOUSEWHEEL, wp, lp);
    return;
  }
  // The casts keep the sign: with the mouse captured, positions left of or above the popup are
  // negative, and 0xFFFF must read as -1.
  POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  bool inside = CRect(client).Contains(pt);
  if (GetCapture()) {  // the list's scroll bar is being dragged
    list_->SSendMessage(msg, wp, lp);
    return;
  }
  switch (msg) {
    case WM_MOUSEMOVE:
      list_->SSendMessage(WM_MOUSEMOVE, wp, lp);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      // A new press ends the press-and-drag gesture that opened the popup; from here a release
      // chooses only if this press hits a row.
      armed_ = false;
      if (!inside) {
        owner_->OnDropDownEnd(-1);
        return;
      }
      if (msg == WM_RBUTTONDOWN) break;
      int row = list_->HitTest(pt);
      if (row >= 0) {
        pressedOnRow_ = true;
        list_->SetHotItem(row);
      } else {
        // Inside the popup but not on a row, such as on the scroll bar, the list handles the press
        // itself.
        list_->SSendMessage(WM_LBUTTONDOWN, wp, lp);
      }
      break;
    }
    case WM_LBUTTONUP: {
      int row = inside ? list_->HitTest(pt) : -1;
      // A release chooses only after a press on a row, or when the press that opened the popup is
      // still held. Press the combo, drag to row 3 and let go: armed_ is true and row 3 is chosen.
      // Let go over the combo instead: row is -1, the flag is cleared and the popup stays open.
      bool chooses = pressedOnRow_ || armed_;
      pressedOnRow_ = armed_ = false;
      if (row >= 0 && chooses) owner_->OnDropDownEnd(row);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// SComboBase

SComboBase::SComboBase(SListBox* list) : list_(list ? list : new SListBox()) {
  clickable_ = true;
  focusable_ = true;
  list_->SetDropDownMode(true);
}

SComboBase::~SComboBase() {
  // Muted first so that CloseUp fires no events from a half-destroyed combo. CloseUp must come
  // before the delete, since it takes the list out of the popup's tree. Overrides in derived
  // classes are no longer reached at this point.
  SetEventMute(true);
  CloseUp();
  delete list_;
}

bool SComboBase::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  SApplication* app = SApplication::getSingletonPtr();
  SizeUnit unit = app ? app->GetDefUnit() : SizeUnit::kPx;
  int iv = 0;
  SLayoutSize ls;
  if (n == u"dropheight") {
    // Text that does not parse leaves the earlier size in place.
    if (ParseLayoutSize(value, unit, ls)) dropHeight_ = ls;
  } else if (n == u"btnwidth") {
    if (ParseLayoutSize(value, unit, ls)) btnWidth_ = ls;
  } else if (n == u"btnskin") {
    btnSkin_ = app ? app->GetSkin(value) : nullptr;
  } else if (n == u"colorarrow") {
    if (app) app->ParseColor(value, colorArrow_);
  } else if (n == u"itemheight") {
    list_->SetAttribute(rawName, value, loading);
  } else if (n == u"ncskin") {
    ncSkin_ = app ? app->GetSkin(value) : nullptr;
  } else if (n == u"autofitdropbtn") {
    autoFitDropBtn_ = ParseBool(value);
  } else if (n == u"dropdown") {
    dropDownOnly_ = ParseBool(value);
  } else if (n == u"animatetime") {
    if (ParseInt(value, iv)) animateTime_ = std::max(iv, 0);
  } else if (n == u"dotted") {
    dotted_ = ParseBool(value);
  } else if (n == u"drawfocusrect") {
    drawFocusRect_ = ParseBool(value);
  } else if (n == u"cursel") {
    // While loading, the rows from the XML are not in the list yet, so the index waits here until
    // OnInitFinished has added them.
    if (ParseInt(value, iv)) pendingSel_ = iv;
    if (!loading) SetCurSel(iv);
  } else {
    return SWindow::SetAttribute(rawName, value, loading);
  }
  if (!loading) Invalidate();
  return true;
}

void SComboBase::OnInitFinished(pugi::xml_node node) {
  for (auto child : node.children())
    if (EqualsNoCase(FromUtf8(child.name()), u"liststyle"))
      for (auto a : child.attributes()) list_->SetAttribute(FromUtf8(a.name()), FromUtf8(a.value()), true);
  // Repeated after the liststyle attributes, so that none of them can leave the list out of
  // drop-down mode.
  list_->SetDropDownMode(true);
  AddListItemsFromXml(list_, node.child("items"), defaultItemIcon_);
  if (pendingSel_ >= 0) SetCurSel(pendingSel_);
  pendingSel_ = -1;
}

// Sets the row without OnSelChanging or OnSelChanged, so the combo fires no selection event;
// ChooseItem is the path for a user's choice.
bool SComboBase::SetCurSel(int index) {
  if (!list_->SetCurSel(index)) return false;
  Invalidate();
  return true;
}

int SComboBase::AddString(const std::u16string& text, int icon, LPARAM data) {
  return InsertString(-1, text, icon, data);
}

int SComboBase::InsertString(int index, const std::u16string& text, int icon, LPARAM data) {
  int at = list_->InsertString(index, text, icon, data);
  Invalidate();
  return at;
}

bool SComboBase::DeleteString(int index) {
  if (!list_->DeleteString(index)) return false;
  Invalidate();
  return true;
}

void SComboBase::ResetContent() {
  // Closed before the rows go, so the popup is never left open at a size worked out for the old
  // content.
  CloseUp();
  list_->DeleteAll();
  Invalidate();
}

// OnSelChanging can refuse the choice before anything changes. OnSelChanged runs after the list is
// updated, so its handlers read the new row. Choosing the current row again returns false and
// fires nothing.
bool SComboBase::ChooseItem(int index) {
  int old = GetCurSel();
  if (index < 0 || index >= GetCount() || index == old) return false;
  if (!OnSelChanging(old, index)) return false;
  if (!list_->SetCurSel(index)) return false;
  OnSelChanged(old, index);
  return true;
}

void SComboBase::OnSelChanged(int oldSel, int newSel) {
  Invalidate();
  EventCBSelChange evt(this, oldSel, newSel);
  FireEvent(evt);
}

// The result is the state index given to the button skin. Disabled wins over pressed or open, and
// those win over hover.
int SComboBase::GetButtonState() const {
  if (IsDisabled(true)) return 3;
  if (dropDown_ || (GetState() & (WndState_PushDown | WndState_Check))) return 2;
  if (GetState() & WndState_Hover) return 1;
  return 0;
}

// With 30 rows of 20 pixels, a limit of 200 and a frame of 1, content is 600 and h is 200, so the
// list scrolls. The width then gains the scroll bar, and the height returned is 202.
SIZE SComboBase::GetDropDownSize(int frameWidth) const {
  int scale = GetScale();
  int frame = std::max(frameWidth, 0);
  int rowH = list_->ItemHeightAt(scale);
  // Worked out in 64 bits, since many rows times the row height can exceed an int.
  int64_t content = int64_t(rowH) * GetCount();
  int limit = dropHeight_.IsSpecial() ? 0 : dropHeight_.ToPixels(scale);
  if (limit <= 0) limit = INT_MAX;  // no limit but the screen's
  // An empty list still shows one (empty) row.
  if (GetCount() == 0) content = rowH;
  int h = int(std::clamp<int64_t>(content, 0, limit));
  bool scrolls = content > h;
  int w = list_->MeasureWidestItem(scale) + (scrolls ? list_->SbWidthAt(scale) : 0) + 2 * frame;
  // The popup is at least as wide as the combo.
  w = std::max(w, GetWindowRect().Width());
  return SIZE{std::max(w, 0), std::max(h + 2 * frame, 0)};
}

SDropDownWnd_ComboBox* SComboBase::CreateDropDownWnd() { return new SDropDownWnd_ComboBox(this, list_); }

bool SComboBase::DropDown(bool byPress) {
  if (dropDown_ || IsDisabled(true) || !IsVisible(true)) return false;
  ISwndContainer* c = GetContainer();
  HWND host = c ? c->GetHostHwnd() : nullptr;
  if (!host || !::IsWindow(host)) return false;
  SDropDownWnd_ComboBox* d = CreateDropDownWnd();
  d->SetScale(GetScale());
  SIZE size = GetDropDownSize(d->GetFrameWidth());
  CRect rc = GetWindowRect();
  POINT below{rc.left, rc.bottom}, above{rc.left, rc.top};
  ClientToScreen(host, &below);
  ClientToScreen(host, &above);
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfoW(MonitorFromWindow(host, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
  int roomBelow = work.bottom - below.y, roomAbove = above.y - work.top;
  int x = below.x, y = below.y;
  // Opens upwards only if the popup does not fit below and there is more room above. For a height
  // of 300 with 100 below and 200 above, it opens above, cut to 200. With 150 below and 120 above,
  // it stays below, cut to 150.
  if (size.cy > roomBelow && roomAbove > roomBelow) {
    size.cy = std::min<LONG>(size.cy, roomAbove);
    y = above.y - size.cy;
  } else {
    size.cy = std::min<LONG>(size.cy, std::max(roomBelow, 1));
  }
  size.cx = std::min<LONG>(size.cx, work.right - work.left);
  // The inner max keeps the upper bound from falling under the lower one, which std::clamp
  // requires.
  x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - size.cx));
  CRect popup(x, y, x + size.cx, y + size.cy);
  AdjustDropDownRect(popup, y == below.y);
  // Set before Open, so the combo already counts as open during the owner callbacks. On failure it
  // is reset directly and not through CloseUp, so no event is fired for a popup that never opened.
  dropDown_ = d;
  if (!d->Open(host, popup, byPress)) {
    dropDown_ = nullptr;
    d->Close();
    SDropDownWnd_ComboBox::DeleteLater(d);
    return false;
  }
  // Must follow Open, because OnCreateDropDown clears the hot row.
  MoveDropDownCursor(GetCurSel());
  ModifyState(WndState_PushDown, 0);
  EventCBDropdown evt(this, true);
  FireEvent(evt);
  return true;
}

void SComboBase::CloseUp() {
  if (!dropDown_) return;
  SDropDownWnd_ComboBox* d = dropDown_;
  // Cleared before closing, so a nested call, for instance from a focus change, returns at once
  // and the close event fires only once.
  dropDown_ = nullptr;
  // Remembers which message closed it: a press on the combo that first
  // takes the mouse from the popup must not open it again.
  closedAtTime_ = GetMessageTime();
  closedAtPos_ = GetMessagePos();
  d->Close();
  // The popup may be running the very handler that led here, so it is queued and not deleted on
  // the spot.
  SDropDownWnd_ComboBox::DeleteLater(d);
  ModifyState(0, WndState_PushDown);
  EventCBDropdown evt(this, false);
  FireEvent(evt);
}

void SComboBase::OnCreateDropDown(SDropDownWnd_ComboBox* dropDown) {
  list_->SetAttribute(u"pos", InsetPos(dropDown->GetFrameWidth()), true);
  list_->SetDropDownMode(true);
  list_->SetHotItem(-1);
  dropDown->GetRoot()->InsertChild(list_);
}

void SComboBase::OnDestroyDropDown(SDropDownWnd_ComboBox* dropDown) {
  list_->SetHotItem(-1);
  dropDown->GetRoot()->RemoveChild(list_);
}

void SComboBase::OnDropDownEnd(int chosen) {
  // Closes first, so the close event comes before any selection event, and handlers of the
  // selection find the popup gone. A negative index only closes.
  CloseUp();
  if (chosen >= 0) ChooseItem(chosen);
}

void SComboBase::MoveDropDownCursor(int index) {
  list_->SetHotItem(index);
  list_->EnsureVisible(index);
}

bool SComboBase::OnDropDownKey(UINT vk, UINT flags) {
  if (!dropDown_) return false;
  bool alt = (flags & KF_ALTDOWN) != 0;
  // These keys close without choosing and count as handled, so Tab does not also move the focus.
  if (vk == VK_ESCAPE || vk == VK_F4 || vk == VK_TAB || (alt && (vk == VK_UP || vk == VK_DOWN))) {
    OnDropDownEnd(-1);
    return true;
  }
  if (vk == VK_RETURN) {
    // With no hot row this passes -1, which closes and keeps the selection.
    OnDropDownEnd(list_->GetHotItem());
    return true;
  }
  // Moving the cursor is not a choice: no events until Enter or a click.
  int from = list_->GetHotItem() >= 0 ? list_->GetHotItem() : GetCurSel();
  int target = list_->NavigateTarget(vk, from);
  // -2 marks a key that does not move the cursor; it is reported as unhandled so the caller can
  // pass it on.
  if (target == -2) return false;
  MoveDropDownCursor(target);
  return true;
}

BOOL SComboBase::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_GETDLGCODE) {
    // An open drop-down takes Enter and Escape before the window's accelerators.
    result = dropDown_ ? DLGC_WANTALLKEYS : 0;
    return TRUE;
  }
  return SWindow::ProcessSwndMessage(msg, wp, lp, result);
}

// The time and position identify the message being handled. If they equal those stored by CloseUp,
// this same press has just closed the popup and must not open it again; a later press has a new
// time and opens it.
void SComboBase::OnLButtonDown(UINT, POINT) {
  if (focusable_) SetFocus();
  if (dropDown_) CloseUp();
  else if (closedAtTime_ != GetMessageTime() || closedAtPos_ != GetMessagePos()) DropDown(true);
}

void SComboBase::OnKeyDown(UINT vk, UINT, UINT flags) {
  if (dropDown_) {
    if (!OnDropDownKey(vk, flags)) SetMsgHandled(FALSE);
    return;
  }
  bool alt = (flags & KF_ALTDOWN) != 0;
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    // Opened by key, so not armed: a mouse release with no press on a row chooses nothing.
    DropDown(false);
    return;
  }
  // A closed combo steps through its rows; each step is a choice.
  UINT nav = vk == VK_LEFT ? VK_UP : vk == VK_RIGHT ? VK_DOWN : vk;
  int target = list_->NavigateTarget(nav, GetCurSel());
  if (target == -2) {
    SetMsgHandled(FALSE);
    return;
  }
  // Goes through ChooseItem, so each step can be refused and fires the selection event; a target
  // equal to the current row does nothing.
  ChooseItem(target);
}

void SComboBase::OnKillFocus() { CloseUp(); }

CRect SComboBase::GetButtonRect() const {
  CRect client = GetClientRect();
  // autoFitDropBtn: a square button as high as the combo.
  int want = autoFitDropBtn_ ? client.Height() : btnWidth_.IsSpecial() ? 0 : btnWidth_.ToPixels(GetScale());
  // A button wider than the client area is cut to its width: 30 wanted in 24 gives 24. A special
  // width with autoFitDropBtn_ off gives an empty rectangle, and no button is drawn.
  int w = std::clamp(want, 0, std::max(client.Width(), 0));
  return CRect(client.right - w, client.top, client.right, client.bottom);
}

void SComboBase::OnPaint(IRenderTarget* rt) {
  // Drawn first over the whole window rectangle, so that the base painting and the text land on
  // top of it.
  if (ncSkin_) ncSkin_->Draw(rt, GetWindowRect(), GetSkinState());
  SWindow::OnPaint(rt);  // background, skin and border
  CRect btn = GetButtonRect();
  CRect text = GetClientRect();
  text.Deflate(GetPadding());
  text.right = std::min(text.right, btn.left);
  std::u16string shown = GetLBText(GetCurSel());
  if (!shown.empty() && !text.IsEmpty()) {
    // Only the horizontal alignment is taken from the element; the text is always one line,
    // centred vertically and shortened with an ellipsis.
    UINT fmt = (GetTextAlign() & (DT_LEFT | DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    rt->DrawText(shown, text, fmt);
  }
  DrawDropButton(rt);
}

void SComboBase::DrawDropButton(IRenderTarget* rt) {
  CRect btn = GetButtonRect();
  if (btn.IsEmpty()) return;
  if (btnSkin_) {
    btnSkin_->Draw(rt, btn, GetButtonState());
    return;
  }
  // A small chevron pointing down.
  int cx = (btn.left + btn.right) / 2, cy = (btn.top + btn.bottom) / 2;
  // A 20 by 30 button gives arm 20 / 5 = 4 and rise 4 / 2 + 1 = 3. The minimum of 3 keeps the
  // arrow visible on tiny buttons.
  int arm = std::max(3, std::min(btn.Width(), btn.Height()) / 5), rise = arm / 2 + 1;
  SColor c = colorArrow_;
  // Disabled halves the opacity, so an alpha of 255 becomes 127.
  if (IsDisabled(true)) c.a = uint8_t(c.a / 2);
  rt->DrawLine(POINT{cx - arm, cy - rise}, POINT{cx, cy + rise}, c, 1);
  rt->DrawLine(POINT{cx, cy + rise}, POINT{cx + arm, cy - rise}, c, 1);
}

SIZE SComboBase::GetDesiredSize(int parentWidth, int parentHeight) {
  SIZE s = SWindow::GetDesiredSize(parentWidth, parentHeight);
  const SLayoutParam& lp = GetLayoutParam();
  int scale = GetScale();
  // Measured over all the rows and not only the selected one, so changing the selection does not
  // change the wanted width.
  if (lp.width.IsWrapContent())
    s.cx += list_->MeasureWidestItem(scale) + (btnWidth_.IsSpecial() ? 0 : std::max(btnWidth_.ToPixels(scale), 0));
  if (lp.height.IsWrapContent()) {
    CRect rc(0, 0, 10000, 10000);
    // A fixed sample with a Han character, a capital and a descender sets the height, so it stays
    // the same whatever row is shown, even with none selected.
    s.cy += std::max<LONG>(GdiMeasureText(GetFontDesc(), scale, u"国Ag", DT_SINGLELINE, rc).cy, 0);
  }
  // A negative size from the layout means no room, never less.
  return SIZE{std::max<LONG>(s.cx, 0), std::max<LONG>(s.cy, 0)};
}

}  // namespace kit
