#include "platform/kit/SHostWnd.h"

#include <imm.h>

#include <algorithm>

#include "platform/kit/DropTarget.h"
#include "platform/kit/GdiRenderTarget.h"
#include "platform/kit/SApplication.h"

namespace kit {

namespace {
constexpr UINT_PTR kElementTimerBase = UINT_PTR(1) << 40;
constexpr UINT_PTR kTimelineTimer = UINT_PTR(1) << 41;
constexpr UINT kTimelinePeriod = 10;
}  // namespace

SHostWnd::SHostWnd(const char16_t* layoutId) : layoutId_(layoutId ? layoutId : u"") { root_.SetContainer(this); }

SHostWnd::~SHostWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hWnd);
  }
  root_.DestroyAllChildren();
  if (dropTarget_) dropTarget_->Release();
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

void SHostWnd::RegisterHostClass() {
  SApplication& app = SApplication::getSingleton();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(app.GetInstance(), app.GetHostClassName().c_str(), &wc)) return;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &SHostWnd::WndProc;
  wc.hInstance = app.GetInstance();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = app.GetHostClassName().c_str();
  RegisterClassExW(&wc);
}

HWND SHostWnd::Create(HWND parent, DWORD style, DWORD exStyle, int x, int y, int cx, int cy) {
  if (m_hWnd || !SApplication::getSingletonPtr()) return nullptr;
  RegisterHostClass();
  if (style == 0) style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
  // Size and styles come from the layout, which WM_CREATE reads; the
  // window is resized and restyled there.
  SApplication& app = SApplication::getSingleton();
  HWND hwnd = CreateWindowExW(exStyle, app.GetHostClassName().c_str(), u"", style, x, y, cx, cy, parent, nullptr,
                              app.GetInstance(), this);
  if (!hwnd) return nullptr;
  if (cx == 0 || cy == 0) {
    SIZE s = GetLayoutSize();
    SetWindowPos(hwnd, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateLayout();
  return hwnd;
}

LRESULT CALLBACK SHostWnd::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  SHostWnd* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<SHostWnd*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->m_hWnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<SHostWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = 0;
  BOOL handled = FALSE;
  try {
    BOOL saved = self->msgHandled_;
    handled = self->ProcessWindowMessage(hwnd, msg, wp, lp, result, 0);
    self->msgHandled_ = saved;
  } catch (...) {
    handled = FALSE;  // never let an exception cross the window procedure
  }
  if (!handled) result = DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->m_hWnd = nullptr;
    self->OnFinalMessage(hwnd);
  }
  return result;
}

UINT SHostWnd::UpdateMessage() const {
  static UINT msg = RegisterWindowMessageW(u"KitHostUpdate");
  return msg;
}

SMessageLoop* SHostWnd::GetMsgLoop() { return SApplication::getSingleton().GetMsgLoop(); }

void SHostWnd::ApplyHostAttribute(const std::u16string& rawName, const std::u16string& value) {
  SApplication& app = SApplication::getSingleton();
  std::u16string n = ToLower(rawName);
  SizeUnit unit = app.GetDefUnit();
  if (n == u"trctx") {
    trCtx_ = value;
  } else if (n == u"title") {
    title_ = app.ResolveText(value, trCtx_);
  } else if (n == u"size") {
    auto parts = Split(value, ',');
    if (parts.size() == 2) ParseLayoutSize(parts[0], unit, layoutW_), ParseLayoutSize(parts[1], unit, layoutH_);
  } else if (n == u"width") {
    ParseLayoutSize(value, unit, layoutW_);
  } else if (n == u"height") {
    ParseLayoutSize(value, unit, layoutH_);
  } else if (n == u"minsize") {
    auto parts = Split(value, ',');
    if (parts.size() == 2) ParseLayoutSize(parts[0], unit, minW_), ParseLayoutSize(parts[1], unit, minH_);
  } else if (n == u"resizable") {
    resizable_ = ParseBool(value);
  } else if (n == u"translucent") {
    translucent_ = ParseBool(value);
  } else if (n == u"shadowmargin") {
    ParseRectValues(value, unit, scale_, shadowMargin_);
  } else if (n == u"appmainwnd") {
    appMainWnd_ = ParseBool(value);
  } else if (n == u"toolwindow") {
    toolWindow_ = ParseBool(value);
  } else if (n == u"bigicon" || n == u"smallicon") {
    // "NAME:size" or "NAME" (the system's size for that kind).
    auto parts = Split(value, ':');
    int size = 0;
    if (parts.size() == 2) ParseInt(parts[1], size);
    bool big = n == u"bigicon";
    if (size <= 0) size = GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
    HICON& slot = big ? bigIcon_ : smallIcon_;
    if (slot) DestroyIcon(slot);
    slot = parts.empty() ? nullptr
                         : static_cast<HICON>(LoadImageW(app.GetInstance(), parts[0].c_str(), IMAGE_ICON, size, size, 0));
  } else if (n == u"scale") {
    int v = 0;
    if (ParseInt(value, v) && v >= 50 && v <= 400) scale_ = v;
  }
}

SIZE SHostWnd::GetMinSize() const {
  if (minW_.value <= 0 || minH_.value <= 0) return SIZE{0, 0};
  return SIZE{minW_.ToPixels(scale_), minH_.ToPixels(scale_)};
}

BOOL SHostWnd::InitFromXml(pugi::xml_node node) {
  if (!node) return FALSE;
  // The translation context first: the title and every text use it.
  trCtx_ = FromUtf8(node.attribute("trCtx").value());
  for (auto a : node.attributes()) ApplyHostAttribute(FromUtf8(a.name()), FromUtf8(a.value()));
  root_.DestroyAllChildren();
  pugi::xml_node rootNode = node.child("root");
  if (rootNode) root_.InitFromXml(rootNode);
  root_.GetLayoutParam().width = SLayoutSize{float(kSizeMatchParent)};
  root_.GetLayoutParam().height = SLayoutSize{float(kSizeMatchParent)};
  ComputeLayoutSize();
  ApplyWindowAttributes();
  layoutDirty_ = true;
  return TRUE;
}

void SHostWnd::ComputeLayoutSize() {
  // A wrap-content host takes the size its root wants.
  SIZE want{0, 0};
  if (layoutW_.IsWrapContent() || layoutH_.IsWrapContent()) {
    root_.GetLayoutParam().width = layoutW_.IsWrapContent() ? SLayoutSize{float(kSizeWrapContent)} : layoutW_;
    root_.GetLayoutParam().height = layoutH_.IsWrapContent() ? SLayoutSize{float(kSizeWrapContent)} : layoutH_;
    want = root_.GetDesiredSize(10000, 10000);
    root_.GetLayoutParam().width = SLayoutSize{float(kSizeMatchParent)};
    root_.GetLayoutParam().height = SLayoutSize{float(kSizeMatchParent)};
  }
  layoutSize_.cx = layoutW_.IsSpecial() ? want.cx : layoutW_.ToPixels(scale_);
  layoutSize_.cy = layoutH_.IsSpecial() ? want.cy : layoutH_.ToPixels(scale_);
}

void SHostWnd::ApplyWindowAttributes() {
  if (m_hWnd) {
    SetWindowTextW(m_hWnd, title_.c_str());
    LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    style = resizable_ ? (style | WS_THICKFRAME | WS_MAXIMIZEBOX) : (style & ~(WS_THICKFRAME | WS_MAXIMIZEBOX));
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    LONG_PTR ex = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    ex = translucent_ ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
    ex = toolWindow_ ? (ex | WS_EX_TOOLWINDOW) : (ex & ~WS_EX_TOOLWINDOW);
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ex);
    if (bigIcon_) ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, LPARAM(bigIcon_));
    if (smallIcon_) ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, LPARAM(smallIcon_));
  }
}

void SHostWnd::SetHostAttribute(const std::u16string& name, const std::u16string& value) {
  ApplyHostAttribute(name, value);
  ApplyWindowAttributes();
  std::u16string n = ToLower(name);
  if (n == u"width" || n == u"height" || n == u"size") SizeToContent();
}

void SHostWnd::SizeToContent() {
  ComputeLayoutSize();
  if (m_hWnd)
    SetWindowPos(m_hWnd, nullptr, 0, 0, layoutSize_.cx, layoutSize_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RequestRelayout();
}

LRESULT SHostWnd::OnCreate() {
  SApplication& app = SApplication::getSingleton();
  if (!layoutId_.empty()) {
    pugi::xml_document doc;
    if (!app.LoadXmlDoc(doc, layoutId_)) return -1;  // no layout: creation fails
    if (!InitFromXml(doc.child("SOUI"))) return -1;
  }
  if (IToolTipFactory* f = app.GetToolTipFactory()) {
    toolTip_ = f->CreateToolTip(m_hWnd);
    ownTip_ = toolTip_ != nullptr;
    if (toolTip_) GetMsgLoop()->AddMessageFilter(toolTip_);
  }
  return 0;
}

void SHostWnd::CenterWindow(HWND relative) {
  if (!m_hWnd) return;
  if (!relative) relative = GetWindow(m_hWnd, GW_OWNER);
  RECT area, wr;
  if (relative && ::IsWindowVisible(relative) && !IsIconic(relative)) {
    ::GetWindowRect(relative, &area);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  ::GetWindowRect(m_hWnd, &wr);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  SetWindowPos(m_hWnd, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SHostWnd::SetScale(int scale) {
  if (scale < 50 || scale > 400 || scale == scale_) return;
  scale_ = scale;
  root_.OnScaleChanged(scale);
  RequestRelayout();
}

void SHostWnd::UpdateLayout() {
  RECT rc{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
  else rc = RECT{0, 0, layoutSize_.cx, layoutSize_.cy};
  layoutDirty_ = false;
  root_.Move(CRect(rc));
  root_.UpdateChildrenPosition();
}

void SHostWnd::PaintTo(IRenderTarget* rt) {
  if (layoutDirty_) UpdateLayout();
  if (!translucent_) rt->Clear(SColor{255, 255, 255, 255});
  root_.DrawTree(rt);
}

SBitmapPtr SHostWnd::RenderToBitmap() {
  if (layoutDirty_) UpdateLayout();
  CRect rc = root_.GetWindowRect();
  SGdiRenderTarget rt(rc.Width(), rc.Height(), scale_);
  PaintTo(&rt);
  return rt.Snapshot();
}

void SHostWnd::Render() {
  if (!m_hWnd) return;
  if (layoutDirty_) UpdateLayout();
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  SGdiRenderTarget rt(client.right, client.bottom, scale_);
  PaintTo(&rt);
  if (translucent_) {
    RECT wr;
    ::GetWindowRect(m_hWnd, &wr);
    POINT dst{wr.left, wr.top}, src{0, 0};
    SIZE size{client.right, client.bottom};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    HDC screen = ::GetDC(nullptr);
    UpdateLayeredWindow(m_hWnd, screen, &dst, &size, rt.GetDC(), &src, 0, &blend, ULW_ALPHA);
    ::ReleaseDC(nullptr, screen);
  } else {
    HDC dc = ::GetDC(m_hWnd);
    BitBlt(dc, 0, 0, client.right, client.bottom, rt.GetDC(), 0, 0, SRCCOPY);
    ::ReleaseDC(m_hWnd, dc);
  }
}

void SHostWnd::OnPaintMessage() {
  PAINTSTRUCT ps;
  BeginPaint(m_hWnd, &ps);
  EndPaint(m_hWnd, &ps);
  Render();
}

void SHostWnd::InvalidateRect(const CRect& rc) {
  if (!m_hWnd) return;
  if (translucent_) {
    if (!updatePosted_) updatePosted_ = PostMessageW(m_hWnd, UpdateMessage(), 0, 0) != 0;
  } else {
    ::InvalidateRect(m_hWnd, &rc, FALSE);
  }
}

void SHostWnd::RequestRelayout() {
  layoutDirty_ = true;
  if (m_hWnd && !updatePosted_) updatePosted_ = PostMessageW(m_hWnd, UpdateMessage(), 0, 0) != 0;
}

SWindow* SHostWnd::LiveElement(SWND swnd) {
  SWindow* w = swnd ? SWindow::FromSwnd(swnd) : nullptr;
  return w && w->GetRoot() == &root_ ? w : nullptr;
}

SWND SHostWnd::SetCapture(SWND swnd) {
  SWND old = capture_;
  capture_ = swnd;
  if (m_hWnd && ::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
  return old;
}

bool SHostWnd::ReleaseCapture(SWND swnd) {
  if (capture_ != swnd) return false;
  capture_ = 0;
  return true;
}

void SHostWnd::SetFocus(SWND swnd) {
  if (focus_ == swnd) return;
  SWindow* old = LiveElement(focus_);
  focus_ = swnd;
  if (old) old->SSendMessage(WM_KILLFOCUS);
  if (SWindow* w = LiveElement(swnd)) w->SSendMessage(WM_SETFOCUS);
}

bool SHostWnd::SetSwndTimer(SWND swnd, char id, UINT elapse) {
  if (!m_hWnd) return false;
  UINT_PTR hostId = kElementTimerBase | (UINT_PTR(swnd) << 8) | UINT_PTR(uint8_t(id));
  if (!::SetTimer(m_hWnd, hostId, elapse, nullptr)) return false;
  timers_[hostId] = {swnd, id};
  return true;
}

void SHostWnd::KillSwndTimer(SWND swnd, char id) {
  UINT_PTR hostId = kElementTimerBase | (UINT_PTR(swnd) << 8) | UINT_PTR(uint8_t(id));
  if (timers_.erase(hostId) && m_hWnd) ::KillTimer(m_hWnd, hostId);
}

bool SHostWnd::RegisterTimelineHandler(ITimelineHandler* handler) {
  if (!handler || !timelines_.insert(handler).second) return false;
  if (timelines_.size() == 1 && m_hWnd) ::SetTimer(m_hWnd, kTimelineTimer, kTimelinePeriod, nullptr);
  return true;
}

bool SHostWnd::UnregisterTimelineHandler(ITimelineHandler* handler) {
  if (!timelines_.erase(handler)) return false;
  if (timelines_.empty() && m_hWnd) ::KillTimer(m_hWnd, kTimelineTimer);
  return true;
}

void SHostWnd::OnElementDestroyed(SWND swnd) {
  if (capture_ == swnd) capture_ = 0;
  if (hover_ == swnd) hover_ = 0;
  if (focus_ == swnd) focus_ = 0;
  if (inactiveFocus_ == swnd) inactiveFocus_ = 0;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.first == swnd) {
      if (m_hWnd) ::KillTimer(m_hWnd, it->first);
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  if (dropTarget_) dropTarget_->UnregisterDragDrop(swnd);
}

void SHostWnd::OnTimerMessage(UINT_PTR id) {
  if (id == kTimelineTimer) {
    std::vector<ITimelineHandler*> handlers(timelines_.begin(), timelines_.end());
    for (ITimelineHandler* h : handlers)
      if (timelines_.count(h)) h->OnNextFrame();
    return;
  }
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  SWindow* w = LiveElement(it->second.first);
  if (!w) {
    ::KillTimer(m_hWnd, id);
    timers_.erase(it);
    return;
  }
  w->SSendMessage(WM_TIMER, WPARAM(it->second.second));
}

bool SHostWnd::OnFireEvent(EventArgs& evt) {
  return _HandleEvent(&evt) != FALSE;
}

void SHostWnd::SetToolTip(IToolTip* tip) {
  toolTip_ = tip;
  ownTip_ = false;
  SWindow* hovered = LiveElement(hover_);
  if (tip && hovered && !hovered->GetToolTipText().empty())
    tip->UpdateTip(hover_, hovered->GetWindowRect(), hovered->GetToolTipText(), scale_);
}

void SHostWnd::UpdateHover(SWindow* hit) {
  SWND now = hit ? hit->GetSwnd() : 0;
  if (now == hover_) return;
  SWindow* old = LiveElement(hover_);
  hover_ = now;
  if (old) old->SSendMessage(WM_MOUSELEAVE);
  if (hit && !hit->IsDisabled(true)) hit->SSendMessage(WM_MOUSEHOVER);
  if (toolTip_) {
    if (hit && !hit->GetToolTipText().empty())
      toolTip_->UpdateTip(now, hit->GetWindowRect(), hit->GetToolTipText(), scale_);
    else
      toolTip_->ClearTip();
  }
}

void SHostWnd::RouteMouse(UINT msg, WPARAM wp, LPARAM lp) {
  POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
  if (layoutDirty_) UpdateLayout();
  SWindow* captured = LiveElement(capture_);
  SWindow* hit = root_.SwndFromPoint(pt);
  if (msg == WM_MOUSEMOVE) {
    if (!trackingLeave_) {
      TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, m_hWnd, 0};
      trackingLeave_ = TrackMouseEvent(&tme) != 0;
    }
    // While an element holds the capture only it can be hovered.
    UpdateHover(captured ? (captured->GetWindowRect().Contains(pt) ? captured : nullptr) : hit);
  }
  if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && m_hWnd) ::SetCapture(m_hWnd);
  // Input goes to the capture, else to the element under the point and up
  // its parents until one takes it; disabled elements take nothing.
  for (SWindow* w = captured ? captured : hit; w; w = captured ? nullptr : w->GetParent()) {
    if (w->IsDisabled(true)) break;
    BOOL handled = FALSE;
    SWND swnd = w->GetSwnd();
    w->SSendMessage(msg, wp, lp, &handled);
    if (handled || !LiveElement(swnd)) break;
  }
  if (msg == WM_LBUTTONUP && !capture_ && m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}

bool SHostWnd::RouteAccelerator(UINT vk) {
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
  UINT code = MakeAccelerator(vk, ctrl, shift, alt);
  // Depth first, in document order; only visible, enabled elements count.
  std::vector<SWindow*> stack{&root_};
  while (!stack.empty()) {
    SWindow* w = stack.back();
    stack.pop_back();
    if (!w->IsVisible() || w->IsDisabled()) continue;
    if (w->GetAccelerator() == code && w->OnAcceleratorPressed()) return true;
    for (size_t i = w->GetChildrenCount(); i-- > 0;) stack.push_back(w->GetChild(i));
  }
  return false;
}

BOOL SHostWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD) {
  if (msg == UpdateMessage()) {
    updatePosted_ = false;
    if (translucent_) Render();
    else if (layoutDirty_) {
      UpdateLayout();
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    result = 0;
    return TRUE;
  }
  switch (msg) {
    case WM_CREATE:
      result = OnCreate();
      return TRUE;
    case WM_NCCALCSIZE:
      // The whole window is client area; the layout draws any frame.
      result = 0;
      return wp ? TRUE : FALSE;
    case WM_NCACTIVATE:
      result = TRUE;
      return TRUE;
    case WM_ACTIVATE:
      // Like a dialog: the element focused when another window became
      // active gets the focus back when this one is activated again, even
      // if the focus was taken away meanwhile. The focus is not dropped on
      // deactivation itself, so a press or drag in progress is not cut off.
      if (LOWORD(wp) == WA_INACTIVE) {
        inactiveFocus_ = focus_;
      } else {
        if (!focus_ && LiveElement(inactiveFocus_)) SetFocus(inactiveFocus_);
        inactiveFocus_ = 0;
      }
      return FALSE;
    case WM_ERASEBKGND:
      result = 1;
      return TRUE;
    case WM_PAINT:
      OnPaintMessage();
      return TRUE;
    case WM_SIZE:
      UpdateLayout();
      if (translucent_) Render();
      else ::InvalidateRect(m_hWnd, nullptr, FALSE);
      return TRUE;
    case WM_GETMINMAXINFO: {
      SIZE m = GetMinSize();
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      if (m.cx > 0 && m.cy > 0) info->ptMinTrackSize = POINT{m.cx, m.cy};
      return TRUE;
    }
    case WM_NCHITTEST: {
      result = HTCLIENT;
      if (resizable_ && !IsZoomed(hWnd)) {
        POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
        ScreenToClient(hWnd, &pt);
        RECT rc;
        ::GetClientRect(hWnd, &rc);
        int edge = 4 + std::max<LONG>(shadowMargin_.left, 0) / 2;
        bool l = pt.x < edge, r = pt.x >= rc.right - edge, t = pt.y < edge, b = pt.y >= rc.bottom - edge;
        if (t && l) result = HTTOPLEFT;
        else if (t && r) result = HTTOPRIGHT;
        else if (b && l) result = HTBOTTOMLEFT;
        else if (b && r) result = HTBOTTOMRIGHT;
        else if (l) result = HTLEFT;
        else if (r) result = HTRIGHT;
        else if (t) result = HTTOP;
        else if (b) result = HTBOTTOM;
      }
      return TRUE;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      RouteMouse(msg, wp, lp);
      return TRUE;
    case WM_MOUSEWHEEL: {
      // The wheel comes with a screen point; elements work in client points.
      POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
      ::ScreenToClient(hWnd, &pt);
      RouteMouse(msg, wp, MAKELPARAM(pt.x, pt.y));
      return TRUE;
    }
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hWnd)
        if (SWindow* w = LiveElement(capture_ ? capture_ : hover_))
          if (const char16_t* id = w->GetCursorId()) {
            ::SetCursor(LoadCursorW(nullptr, id));
            result = TRUE;
            return TRUE;
          }
      return FALSE;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      if (!capture_) UpdateHover(nullptr);
      return TRUE;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lp) != hWnd) {
        if (SWindow* w = LiveElement(capture_)) w->ModifyState(0, WndState_PushDown);
        capture_ = 0;
      }
      return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // An element that wants every key (an open drop-down) sees it before
      // the accelerators, so Escape closes the list and not the dialog.
      if (SWindow* w = LiveElement(focus_); w && (w->SSendMessage(WM_GETDLGCODE, wp) & DLGC_WANTALLKEYS)) {
        BOOL handled = FALSE;
        w->SSendMessage(WM_KEYDOWN, wp, lp, &handled);
        if (handled) return TRUE;
      }
      if (RouteAccelerator(UINT(wp))) return TRUE;
      if (SWindow* w = LiveElement(focus_)) {
        BOOL handled = FALSE;
        w->SSendMessage(WM_KEYDOWN, wp, lp, &handled);
        if (handled) return TRUE;
      }
      return FALSE;
    case WM_CHAR:
    case WM_IME_CHAR:
      // A WM_IME_CHAR taken here is not turned into a second WM_CHAR.
      if (SWindow* w = LiveElement(focus_)) {
        BOOL handled = FALSE;
        w->SSendMessage(msg, wp, lp, &handled);
        if (handled) return TRUE;
      }
      return FALSE;
    case WM_IME_STARTCOMPOSITION:
      PlaceImeWindows();
      return FALSE;  // the default still shows the composition window
    case WM_IME_COMPOSITION:
      // A finished result goes to the element in one piece; otherwise the
      // default would send it again as WM_IME_CHAR, one unit at a time.
      return (lp & GCS_RESULTSTR) && DeliverImeResult();
    case WM_TIMER:
      if (wp >= kElementTimerBase) {
        OnTimerMessage(wp);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (toolTip_ && ownTip_) {
        GetMsgLoop()->RemoveMessageFilter(toolTip_);
        if (IToolTipFactory* f = SApplication::getSingleton().GetToolTipFactory()) f->DestroyToolTip(toolTip_);
      }
      toolTip_ = nullptr;
      ownTip_ = false;
      for (auto& t : timers_) ::KillTimer(hWnd, t.first);
      timers_.clear();
      if (!timelines_.empty()) ::KillTimer(hWnd, kTimelineTimer);
      if (appMainWnd_) PostQuitMessage(0);
      return TRUE;
    default:
      return FALSE;
  }
}

bool SHostWnd::DeliverImeResult() {
  SWindow* w = LiveElement(focus_);
  HIMC imc = w ? ImmGetContext(m_hWnd) : nullptr;
  if (!imc) return false;
  std::u16string text;
  LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
  if (bytes > 0) {
    text.resize(size_t(bytes) / sizeof(char16_t));
    bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, text.data(), DWORD(text.size() * sizeof(char16_t)));
    text.resize(bytes > 0 ? size_t(bytes) / sizeof(char16_t) : 0);
  }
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
  comp.ptCurrentPos = POINT{rc.left, rc.top};
  ImmSetCompositionWindow(imc, &comp);
  CANDIDATEFORM cand{};
  cand.dwStyle = CFS_CANDIDATEPOS;
  cand.ptCurrentPos = POINT{rc.left, rc.bottom};
  ImmSetCandidateWindow(imc, &cand);
  ImmReleaseContext(m_hWnd, imc);
}

bool SHostWnd::RegisterDragDrop(SWND swnd, ::IDropTarget* target) {
  return GetDropTargetDispatcher()->RegisterDragDrop(swnd, target);
}

bool SHostWnd::UnregisterDragDrop(SWND swnd) { return dropTarget_ && dropTarget_->UnregisterDragDrop(swnd); }

SDropTargetDispatcher* SHostWnd::GetDropTargetDispatcher() {
  if (!dropTarget_) dropTarget_ = new SDropTargetDispatcher(this);
  return dropTarget_;
}

}  // namespace kit
