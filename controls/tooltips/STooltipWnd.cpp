#include "controls/tooltips/STooltipWnd.h"

#include "names/WidgetNames.h"

STooltipWnd::STooltipWnd(const char16_t* layoutId, UINT showDelay) : SDlgBaseWnd(layoutId), showDelay_(showDelay) {
  SetTooltipOption(false);
}

STooltipWnd::~STooltipWnd() = default;

bool STooltipWnd::CreateTipWindow() {
  if (!Create(nullptr, 0x82000003 & ~WS_VISIBLE, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 0, 0))
    return false;
  ::SendMessageW(m_hWnd, WM_INITDIALOG, 0, 0);
  ::ShowWindow(m_hWnd, SW_HIDE);
  return true;
}

BOOL STooltipWnd::PreTranslateMessage(MSG*) {
  // The host relays its own mouse messages; the loop's other messages belong
  // to other windows, whose points mean nothing here.
  return FALSE;
}

void STooltipWnd::UpdateTip(kit::SWND owner, const kit::CRect& rc, const std::u16string& text, int) {
  owner_ = owner;
  rect_ = rc;
  text_ = RewriteText(text);
  kit::SWindow* element = kit::SWindow::FromSwnd(owner);
  kit::ISwndContainer* container = element ? element->GetContainer() : nullptr;
  elementHost_ = container ? container->GetHostHwnd() : nullptr;
  if (IsShown()) Show();
}

void STooltipWnd::ClearTip() {
  owner_ = 0;
  Hide();
}

void STooltipWnd::RelayEvent(const MSG* msg) {
  if (!m_hWnd || msg->message < WM_MOUSEMOVE || msg->message > WM_MBUTTONUP) return;
  if (msg->message == WM_LBUTTONDBLCLK || msg->message == WM_RBUTTONDBLCLK) return;
  if (msg->message != WM_MOUSEMOVE) {
    Hide();
    return;
  }
  POINT pt{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
  if (rect_.Height() > 0 && !rect_.Contains(pt)) {
    Hide();
    return;
  }
  if (IsShown() || text_.empty()) return;
  // A move to the same point (the system repeats one when windows move)
  // does not start the wait again.
  if (waiting_ && pt.x == lastPoint_.x && pt.y == lastPoint_.y) return;
  lastPoint_ = pt;
  ::SetTimer(m_hWnd, kShowTimer, showDelay_, nullptr);
  waiting_ = true;
  ::ClientToScreen(msg->hwnd, &pt);
  PlaceWaiting(pt);
}

void STooltipWnd::Show() {
  if (text_.empty() || !m_hWnd) return;
  if (!textElement_) textElement_ = FindChildByName(names::WidgetNames.txt_tip);
  if (textElement_) textElement_->SetWindowText(text_);
  SIZE size = MeasureWrapContent();
  RECT now{};
  ::GetWindowRect(m_hWnd, &now);
  RECT sized{now.left, now.top, now.left + size.cx, now.top + size.cy};
  RECT at = PlaceShown(sized);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.left, at.top, at.right - at.left, at.bottom - at.top,
                 SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateLayout();
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void STooltipWnd::Hide() {
  waiting_ = false;
  if (m_hWnd) {
    ::KillTimer(m_hWnd, kShowTimer);
    ::KillTimer(m_hWnd, kHideTimer);
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
  rect_ = kit::CRect();
  text_.clear();
}

BOOL STooltipWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  if (msg == WM_TIMER && wp == kShowTimer) {
    ::KillTimer(hWnd, kShowTimer);
    waiting_ = false;
    Show();
    ::SetTimer(hWnd, kHideTimer, hideDelay_, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER && wp == kHideTimer) {
    Hide();
    return TRUE;
  }
  if (msg == WM_NCHITTEST) {
    // The mouse goes through to the window below: a tip pushed back inside
    // the monitor can land under the cursor and must not take it away.
    result = HTTRANSPARENT;
    return TRUE;
  }
  if (msg == WM_MOUSEACTIVATE) {
    result = MA_NOACTIVATE;
    return TRUE;
  }
  return SDlgBaseWnd::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
}
