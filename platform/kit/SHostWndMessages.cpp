// The host window's own message handling: one handler per message, found
// through one table, and the routing of mouse, keys and input-method text.
#include "platform/kit/SHostWnd.h"

#include <imm.h>

#include <algorithm>
#include <utility>

#include "platform/kit/SApplication.h"
#include "platform/kit/SHostWndTimers.h"

namespace kit {

using hostwnd_detail::kElementTimerBase;
using hostwnd_detail::kTimelineTimer;

// Scans the table from the top and returns null for a message that is not listed, which leaves it
// to the default handling. Several messages may share one handler, as the mouse buttons and moves
// do, so such a handler looks at its msg argument to tell them apart.
SHostWnd::MessageHandler SHostWnd::FindMessageHandler(UINT msg) {
  static const std::pair<UINT, MessageHandler> kHandlers[] = {
      {WM_CREATE, &SHostWnd::OnCreateMsg},
      {WM_NCCALCSIZE, &SHostWnd::OnNcCalcSizeMsg},
      {WM_NCACTIVATE, &SHostWnd::OnNcActivateMsg},
      {WM_ACTIVATE, &SHostWnd::OnActivateMsg},
      {WM_ERASEBKGND, &SHostWnd::OnEraseBkgndMsg},
      {WM_PAINT, &SHostWnd::OnPaintMsg},
      {WM_SIZE, &SHostWnd::OnSizeMsg},
      {WM_GETMINMAXINFO, &SHostWnd::OnGetMinMaxInfoMsg},
      {WM_NCHITTEST, &SHostWnd::OnNcHitTestMsg},
      {WM_MOUSEMOVE, &SHostWnd::OnMouseMsg},
      {WM_LBUTTONDOWN, &SHostWnd::OnMouseMsg},
      {WM_LBUTTONUP, &SHostWnd::OnMouseMsg},
      {WM_LBUTTONDBLCLK, &SHostWnd::OnMouseMsg},
      {WM_RBUTTONDOWN, &SHostWnd::OnMouseMsg},
      {WM_RBUTTONUP, &SHostWnd::OnMouseMsg},
      {WM_MOUSEWHEEL, &SHostWnd::OnMouseWheelMsg},
      {WM_SETCURSOR, &SHostWnd::OnSetCursorMsg},
      {WM_MOUSELEAVE, &SHostWnd::OnMouseLeaveMsg},
      {WM_CAPTURECHANGED, &SHostWnd::OnCaptureChangedMsg},
      {WM_KEYDOWN, &SHostWnd::OnKeyDownMsg},
      {WM_SYSKEYDOWN, &SHostWnd::OnKeyDownMsg},
      {WM_CHAR, &SHostWnd::OnCharMsg},
      {WM_IME_CHAR, &SHostWnd::OnCharMsg},
      {WM_IME_STARTCOMPOSITION, &SHostWnd::OnImeStartCompositionMsg},
      {WM_IME_COMPOSITION, &SHostWnd::OnImeCompositionMsg},
      {WM_TIMER, &SHostWnd::OnTimerMsg},
      {WM_DESTROY, &SHostWnd::OnDestroyMsg},
  };
  for (const auto& [id, handler] : kHandlers)
    if (id == msg) return handler;
  return nullptr;
}

BOOL SHostWnd::ProcessWindowMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD) {
  // This id comes from a call and not from a constant, so it is compared here instead of being a
  // row of the static table.
  if (msg == UpdateMessage()) return OnUpdateMsg(msg, wp, lp, result);
  MessageHandler handler = FindMessageHandler(msg);
  return handler ? (this->*handler)(msg, wp, lp, result) : FALSE;
}

BOOL SHostWnd::OnUpdateMsg(UINT, WPARAM, LPARAM, LRESULT& result) {
  // Cleared before the work, so the flag is already down while Render or UpdateLayout runs.
  updatePosted_ = false;
  if (translucent_) {
    // A frame drawn since (on a resize, say) already shows what was asked.
    if (framePending_) Render();
  } else if (layoutDirty_) {
    UpdateLayout();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  result = 0;
  return TRUE;
}

// Builds the element tree while the window is being created. A result of -1 makes Windows destroy
// the window again and the create call return null. With an empty layout id the tree stays as it
// is and only the tooltip is made.
BOOL SHostWnd::OnCreateMsg(UINT, WPARAM, LPARAM, LRESULT& result) {
  result = 0;
  SApplication& app = SApplication::getSingleton();
  if (!layoutId_.empty()) {
    pugi::xml_document doc;
    // No layout: creation fails.
    if (!app.LoadXmlDoc(doc, layoutId_) || !InitFromXml(doc.child("SOUI"))) {
      result = -1;
      return TRUE;
    }
  }
  if (IToolTipFactory* f = app.GetToolTipFactory()) {
    toolTip_ = f->CreateToolTip(m_hWnd);
    // Marks the tooltip as made here, so that OnDestroyMsg gives back this one and leaves alone
    // one that a caller supplied.
    ownTip_ = toolTip_ != nullptr;
    if (toolTip_) GetMsgLoop()->AddMessageFilter(toolTip_);
  }
  return TRUE;
}

BOOL SHostWnd::OnNcCalcSizeMsg(UINT, WPARAM wp, LPARAM, LRESULT& result) {
  // The whole window is client area; the layout draws any frame.
  result = 0;
  // With wParam TRUE, a result of 0 keeps the proposed window rectangle as the client area, so no
  // system frame is left. The FALSE form goes on to the default.
  return wp ? TRUE : FALSE;
}

BOOL SHostWnd::OnNcActivateMsg(UINT, WPARAM, LPARAM, LRESULT& result) {
  // TRUE lets the change of activation go ahead. Taking the message here keeps the default from
  // drawing a standard caption over the layout.
  result = TRUE;
  return TRUE;
}

BOOL SHostWnd::OnActivateMsg(UINT, WPARAM wp, LPARAM, LRESULT&) {
  // Like a dialog: the element focused when another window became active
  // gets the focus back when this one is activated again, even if the focus
  // was taken away meanwhile. The focus is not dropped on deactivation
  // itself, so a press or drag in progress is not cut off.
  if (LOWORD(wp) == WA_INACTIVE) {
    inactiveFocus_ = focus_;
  } else {
    // An element that gained the focus in the meantime keeps it. The remembered one is used only
    // if nothing is focused and it still belongs to this tree.
    if (!focus_ && LiveElement(inactiveFocus_)) SetFocus(inactiveFocus_);
    inactiveFocus_ = 0;
  }
  return FALSE;
}

BOOL SHostWnd::OnEraseBkgndMsg(UINT, WPARAM, LPARAM, LRESULT& result) {
  // Nonzero tells Windows that the background is done, so nothing is cleared before the paint and
  // the window does not flicker.
  result = 1;
  return TRUE;
}

BOOL SHostWnd::OnPaintMsg(UINT, WPARAM, LPARAM, LRESULT&) {
  OnPaintMessage();
  return TRUE;
}

// The layout is done at once and not left for later, because a translucent window is rendered
// right here and needs the new positions. Other windows wait for WM_PAINT.
BOOL SHostWnd::OnSizeMsg(UINT, WPARAM, LPARAM, LRESULT&) {
  UpdateLayout();
  if (translucent_) Render();
  else ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return TRUE;
}

BOOL SHostWnd::OnGetMinMaxInfoMsg(UINT, WPARAM, LPARAM lp, LRESULT&) {
  SIZE m = GetMinSize();
  auto* info = reinterpret_cast<MINMAXINFO*>(lp);
  // Both sides must be set: a minimum of 300 x 0 changes nothing and the system's own limit stays.
  if (m.cx > 0 && m.cy > 0) info->ptMinTrackSize = POINT{m.cx, m.cy};
  return TRUE;
}

// As the whole window is client area, Windows finds no sizing border by itself; this handler
// reports one along the inside edges. A fixed or maximized window is client area throughout.
BOOL SHostWnd::OnNcHitTestMsg(UINT, WPARAM, LPARAM lp, LRESULT& result) {
  result = HTCLIENT;
  if (!resizable_ || IsZoomed(m_hWnd)) return TRUE;
  // Screen coordinates are signed: on a monitor left of the primary one the low word 0xFFF6 means
  // -10, which the cast to short keeps.
  POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
  ScreenToClient(m_hWnd, &pt);
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  // The grip reaches halfway into the shadow: a left margin of 10 gives 4 + 5 = 9 pixels, used on
  // all four sides.
  int edge = 4 + std::max<LONG>(shadowMargin_.left, 0) / 2;
  bool l = pt.x < edge, r = pt.x >= rc.right - edge, t = pt.y < edge, b = pt.y >= rc.bottom - edge;
  // Corners are tested before sides, since a point in a corner also satisfies both side tests.
  if (t && l) result = HTTOPLEFT;
  else if (t && r) result = HTTOPRIGHT;
  else if (b && l) result = HTBOTTOMLEFT;
  else if (b && r) result = HTBOTTOMRIGHT;
  else if (l) result = HTLEFT;
  else if (r) result = HTRIGHT;
  else if (t) result = HTTOP;
  else if (b) result = HTBOTTOM;
  return TRUE;
}

BOOL SHostWnd::OnMouseMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
  // Routing goes by element positions, so a pending layout must be applied before the point is
  // looked up.
  if (layoutDirty_) UpdateLayout();
  // A leave request is good for one WM_MOUSELEAVE. The flag avoids asking on every move, and a
  // failed request is tried again on the next one.
  if (msg == WM_MOUSEMOVE && !trackingLeave_) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, m_hWnd, 0};
    trackingLeave_ = TrackMouseEvent(&tme) != 0;
  }
  // With the window's capture, moves and the release still arrive when the button is let go
  // outside the window.
  if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && m_hWnd) ::SetCapture(m_hWnd);
  router_.Route(msg, wp, lp);
  // The tooltip sees the mouse after the hover has moved to the element.
  if (toolTip_ && m_hWnd) {
    MSG m{m_hWnd, msg, wp, lp, 0, {0, 0}};
    toolTip_->RelayEvent(&m);
  }
  // Tested after routing, because the element's handler may have kept or taken the capture. m_hWnd
  // is checked again as a handler can also destroy the window.
  if (msg == WM_LBUTTONUP && !router_.GetCapture() && m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  return TRUE;
}

BOOL SHostWnd::OnMouseWheelMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // The wheel comes with a screen point; elements work in client points.
  POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
  ::ScreenToClient(m_hWnd, &pt);
  // Only the point is rewritten; wParam still carries the wheel delta and the key flags.
  return OnMouseMsg(msg, wp, MAKELPARAM(pt.x, pt.y), result);
}

BOOL SHostWnd::OnSetCursorMsg(UINT, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (LOWORD(lp) != HTCLIENT || reinterpret_cast<HWND>(wp) != m_hWnd) return FALSE;
  // During a drag the capturing element decides the cursor, even while the mouse is over another
  // one.
  SWND target = router_.GetCapture() ? router_.GetCapture() : router_.GetHover();
  SWindow* w = LiveElement(target);
  const char16_t* id = w ? w->GetCursorId() : nullptr;
  // Unhandled, so the default can set the window class's cursor.
  if (!id) return FALSE;
  ::SetCursor(LoadCursorW(nullptr, id));
  result = TRUE;
  return TRUE;
}

BOOL SHostWnd::OnMouseLeaveMsg(UINT, WPARAM, LPARAM, LRESULT&) {
  trackingLeave_ = false;
  // While an element holds the capture the hover is left alone, so a drag may go out of the window
  // and come back.
  if (!router_.GetCapture()) router_.UpdateHover(nullptr);
  return TRUE;
}

// lParam is the window gaining the capture. If it is not this one, the press is over: the element
// loses its pushed look first, while the router still knows which one it was, and then the
// router's capture is dropped.
BOOL SHostWnd::OnCaptureChangedMsg(UINT, WPARAM, LPARAM lp, LRESULT&) {
  if (reinterpret_cast<HWND>(lp) != m_hWnd) {
    if (SWindow* w = LiveElement(router_.GetCapture())) w->ModifyState(0, WndState_PushDown);
    router_.SetCapture(0);
  }
  return TRUE;
}

BOOL SHostWnd::OnKeyDownMsg(UINT, WPARAM wp, LPARAM lp, LRESULT&) {
  // An element that wants every key (an open drop-down) sees it before the
  // accelerators, so Escape closes the list and not the dialog.
  SWindow* w = LiveElement(focus_);
  if (w && (w->SSendMessage(WM_GETDLGCODE, wp) & DLGC_WANTALLKEYS) &&
      SInputRouter::SendToFocus(w, WM_KEYDOWN, wp, lp))
    return TRUE;
  if (RouteAccelerator(UINT(wp))) return TRUE;
  // The focus is looked up again because the accelerator search may have run element code.
  // WM_SYSKEYDOWN also reaches the element as WM_KEYDOWN.
  return SInputRouter::SendToFocus(LiveElement(focus_), WM_KEYDOWN, wp, lp);
}

BOOL SHostWnd::OnCharMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
  // A WM_IME_CHAR taken here is not turned into a second WM_CHAR.
  return SInputRouter::SendToFocus(LiveElement(focus_), msg, wp, lp);
}

BOOL SHostWnd::OnImeStartCompositionMsg(UINT, WPARAM, LPARAM, LRESULT&) {
  PlaceImeWindows();
  return FALSE;  // the default still shows the composition window
}

BOOL SHostWnd::OnImeCompositionMsg(UINT, WPARAM, LPARAM lp, LRESULT&) {
  // A finished result goes to the element in one piece; otherwise the
  // default would send it again as WM_IME_CHAR, one unit at a time.
  return (lp & GCS_RESULTSTR) && DeliverImeResult();
}

BOOL SHostWnd::OnTimerMsg(UINT, WPARAM wp, LPARAM, LRESULT&) {
  // Lower ids belong to the application and stay unhandled. The timeline timer's id, 1 << 41, lies
  // above this base and passes.
  if (wp < kElementTimerBase) return FALSE;
  OnTimerMessage(wp);
  return TRUE;
}

BOOL SHostWnd::OnDestroyMsg(UINT, WPARAM, LPARAM, LRESULT&) {
  if (toolTip_ && ownTip_) {
    // The filter goes before the tooltip is destroyed, or the message loop would be left with a
    // pointer to a dead object.
    GetMsgLoop()->RemoveMessageFilter(toolTip_);
    if (IToolTipFactory* f = SApplication::getSingleton().GetToolTipFactory()) f->DestroyToolTip(toolTip_);
  }
  toolTip_ = nullptr;
  ownTip_ = false;
  for (auto& t : timers_) ::KillTimer(m_hWnd, t.first);
  timers_.clear();
  if (!timelines_.empty()) ::KillTimer(m_hWnd, kTimelineTimer);
  if (appMainWnd_) PostQuitMessage(0);
  return TRUE;
}

void SHostWnd::OnTimerMessage(UINT_PTR id) {
  if (id == kTimelineTimer) {
    // Works on a copy, since OnNextFrame may register or unregister handlers. The lookup before
    // each call skips those removed earlier in the same tick, and new ones wait for the next.
    std::vector<ITimelineHandler*> handlers(timelines_.begin(), timelines_.end());
    for (ITimelineHandler* h : handlers)
      if (timelines_.count(h)) h->OnNextFrame();
    return;
  }
  auto it = timers_.find(id);
  // A WM_TIMER already in the queue still arrives after its timer was killed.
  if (it == timers_.end()) return;
  SWindow* w = LiveElement(it->second.first);
  if (!w) {
    ::KillTimer(m_hWnd, id);
    // The owning element is gone, so its timer ends here and does not keep firing.
    timers_.erase(it);
    return;
  }
  // The element gets its own one-character id, not the window's timer id. The map entry is not
  // touched after the call, so the element may kill this timer while handling it.
  w->SSendMessage(WM_TIMER, WPARAM(it->second.second));
}

void SHostWnd::OnHoverChanged(SWindow* hit) {
  if (!toolTip_) return;
  if (hit && !hit->GetToolTipText().empty())
    toolTip_->UpdateTip(hit->GetSwnd(), hit->GetWindowRect(), hit->GetToolTipText(), scale_);
  else
    toolTip_->ClearTip();
}

bool SHostWnd::RouteAccelerator(UINT vk) {
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
  UINT code = MakeAccelerator(vk, ctrl, shift, alt);
  // Depth first, in document order; only visible, enabled elements count.
  std::vector<SWindow*> stack{&root_};
  while (!stack.empty()) {
    SWindow* w = stack.back();
    stack.pop_back();
    // Skips the children too, so nothing inside a hidden or disabled panel can react.
    if (!w->IsVisible() || w->IsDisabled()) continue;
    // An element that matches but declines does not end the search; a later one with the same key
    // may take it.
    if (w->GetAccelerator() == code && w->OnAcceleratorPressed()) return true;
    // Pushed last to first, so that the first child is popped next: A, B, C go on as C, B, A.
    for (size_t i = w->GetChildrenCount(); i-- > 0;) stack.push_back(w->GetChild(i));
  }
  return false;
}

bool SHostWnd::DeliverImeResult() {
  SWindow* w = LiveElement(focus_);
  HIMC imc = w ? ImmGetContext(m_hWnd) : nullptr;
  if (!imc) return false;
  std::u16string text;
  // The first call only asks for the length in bytes, and the second fetches the text: 6 bytes
  // make 3 UTF-16 units. Errors come back as negative numbers and end as empty text.
  LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
  if (bytes > 0) {
    text.resize(size_t(bytes) / sizeof(char16_t));
    bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, text.data(), DWORD(text.size() * sizeof(char16_t)));
    text.resize(bytes > 0 ? size_t(bytes) / sizeof(char16_t) : 0);
  }
  // Released before the element's handler runs. A false return lets the default deliver the text
  // instead.
  ImmReleaseContext(m_hWnd, imc);
  return !text.empty() && w->OnImeResult(text);
}

void SHostWnd::PlaceImeWindows() {
  SWindow* w = LiveElement(focus_);
  CRect rc;
  if (!w || !w->GetImeCaretRect(rc)) return;
  HIMC imc = ImmGetContext(m_hWnd);
  if (!imc) return;
  COMPOSITIONFORM comp{};
  comp.dwStyle = CFS_POINT;
  // The composition text starts at the top of the caret and the candidate list at its bottom, so
  // the list does not cover the line being typed. Both points are in client coordinates.
  comp.ptCurrentPos = POINT{rc.left, rc.top};
  ImmSetCompositionWindow(imc, &comp);
  CANDIDATEFORM cand{};
  cand.dwStyle = CFS_CANDIDATEPOS;
  cand.ptCurrentPos = POINT{rc.left, rc.bottom};
  ImmSetCandidateWindow(imc, &cand);
  ImmReleaseContext(m_hWnd, imc);
}

}  // namespace kit
