/*
 * Ties a native window to a tree of windowless elements: it loads the layout, sizes and styles the
 * window, paints the tree into an off-screen frame, and lends the elements capture, focus, timers
 * and drag and drop. Changes only mark state: RequestRelayout sets layoutDirty_ and posts one
 * update message, and the layout is worked out when the next paint needs it. Elements are
 * remembered by SWND handle rather than by pointer and looked up again at each use, so one that
 * has been destroyed is simply not found. Layout and rendering to a bitmap also work without a
 * native window, using the size computed from the layout.
 */
#include "platform/kit/SHostWnd.h"

#include <algorithm>

#include "platform/kit/DropTarget.h"
#include "platform/kit/GdiRenderTarget.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHostWndTimers.h"
#include "platform/kit/UiMap.h"
#include "platform/kit/WindowThunk.h"

namespace kit {

using hostwnd_detail::kElementTimerBase;
using hostwnd_detail::kTimelinePeriod;
using hostwnd_detail::kTimelineTimer;

SHostWnd::SHostWnd(const char16_t* layoutId) : layoutId_(layoutId ? layoutId : u"") { root_.SetContainer(this); }

// The user data is cleared before DestroyWindow, which sends more messages to WndProc while this
// object is going away. The children go before the drop target is released, because
// OnElementDestroyed still uses it.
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
  // A class that is already registered is kept, so each Create may call this.
  if (GetClassInfoExW(app.GetInstance(), app.GetHostClassName().c_str(), &wc)) return;
  // No background brush is set, so the system erases nothing before Render copies its picture over
  // the client area.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &SHostWnd::WndProc;
  wc.hInstance = app.GetInstance();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = app.GetHostClassName().c_str();
  RegisterClassExW(&wc);
}

// Returns null when the host already has a window or no application exists. The object itself
// travels as the creation parameter, which is how WndProc can find it from the first messages on.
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
  // One zero extent is enough for both to come from the layout: a call with 300 by 0 does not keep
  // the 300.
  if (cx == 0 || cy == 0) {
    SIZE s = GetLayoutSize();
    SetWindowPos(hwnd, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateLayout();
  return hwnd;
}

LRESULT CALLBACK SHostWnd::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  SHostWnd* self = WindowObjectOf<SHostWnd>(hwnd, msg, lp);
  // Messages that have no host object get the system's default handling.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = RunWindowMessage(hwnd, msg, wp, lp, [&](LRESULT& r) {
    // A handler can send this window another message before it returns, so the flag is put back
    // for the outer one.
    BOOL saved = self->msgHandled_;
    BOOL handled = self->ProcessWindowMessage(hwnd, msg, wp, lp, r, 0);
    self->msgHandled_ = saved;
    return handled;
  });
  if (msg == WM_WINDOWPOSCHANGED || msg == WM_DESTROY) self->NoteShownOrHidden(hwnd, msg, lp);
  // WM_NCDESTROY is the last message a window gets; self is not used in this function after this
  // point.
  if (msg == WM_NCDESTROY) ForgetWindow(hwnd, self, [&] { self->OnFinalMessage(hwnd); });
  return result;
}

UINT SHostWnd::UpdateMessage() const {
  // The system gives the same number for the same string for the whole session, so it is asked
  // once and kept.
  static UINT msg = RegisterWindowMessageW(u"KitHostUpdate");
  return msg;
}

SMessageLoop* SHostWnd::GetMsgLoop() { return SApplication::getSingleton().GetMsgLoop(); }

// Stores one attribute, its name matched without regard to case; an unknown name is ignored. The
// native window is not touched here: callers follow up with ApplyWindowStyles, and with a resize
// where the size may have changed.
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
  } else if (n == u"maxwidth") {
    ParseLayoutSize(value, unit, maxW_);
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
    // "APP:32" loads at 32 pixels; "APP", or a size that is not a positive number, takes the
    // system's size.
    if (size <= 0) size = GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
    HICON& slot = big ? bigIcon_ : smallIcon_;
    // The icons are loaded without LR_SHARED, so the host owns them and must destroy the old one
    // before the slot is reused.
    if (slot) DestroyIcon(slot);
    slot = parts.empty() ? nullptr
                         : static_cast<HICON>(LoadImageW(app.GetInstance(), parts[0].c_str(), IMAGE_ICON, size, size, 0));
  } else if (n == u"scale") {
    int v = 0;
    // A scale is a percentage from 50 to 400; other values leave the old one in force.
    if (ParseInt(value, v) && v >= 50 && v <= 400) scale_ = v;
  }
}

SIZE SHostWnd::GetMinSize() const {
  // Both parts must be positive; with only one given there is no minimum at all.
  if (minW_.value <= 0 || minH_.value <= 0) return SIZE{0, 0};
  return SIZE{minW_.ToPixels(scale_), minH_.ToPixels(scale_)};
}

// Asks the root for its natural size by lending it the host's own width and height for one
// measurement. Gives 0 by 0 when neither direction wraps its content.
SIZE SHostWnd::MeasureWrapContent() {
  if (!layoutW_.IsWrapContent() && !layoutH_.IsWrapContent()) return SIZE{0, 0};
  root_.GetLayoutParam().width = layoutW_.IsWrapContent() ? SLayoutSize{float(kSizeWrapContent)} : layoutW_;
  root_.GetLayoutParam().height = layoutH_.IsWrapContent() ? SLayoutSize{float(kSizeWrapContent)} : layoutH_;
  int room = maxW_.value > 0 ? maxW_.ToPixels(scale_) : 10000;
  SIZE want = root_.GetDesiredSize(room, 10000);
  // Back to filling the host, or the next UpdateLayout would work with the borrowed sizes.
  root_.GetLayoutParam().width = SLayoutSize{float(kSizeMatchParent)};
  root_.GetLayoutParam().height = SLayoutSize{float(kSizeMatchParent)};
  return want;
}

BOOL SHostWnd::InitFromXml(pugi::xml_node node) {
  if (!node) return FALSE;
  // The translation context first: the title and every text use it.
  trCtx_ = FromUtf8(node.attribute("trCtx").value());
  // The loop meets trCtx again wherever it stands among the attributes, which only stores the same
  // value once more.
  for (auto a : node.attributes()) ApplyHostAttribute(FromUtf8(a.name()), FromUtf8(a.value()));
  root_.DestroyAllChildren();
  pugi::xml_node rootNode = node.child("root");
  if (rootNode) root_.InitFromXml(rootNode);
  // Set after the root has read its own attributes, so whatever size it asked for there, it fills
  // the host.
  root_.GetLayoutParam().width = SLayoutSize{float(kSizeMatchParent)};
  root_.GetLayoutParam().height = SLayoutSize{float(kSizeMatchParent)};
  // The size needs the finished tree, since a wrap-content host measures its children.
  ComputeLayoutSize();
  ApplyWindowAttributes();
  layoutDirty_ = true;
  return TRUE;
}

void SHostWnd::ComputeLayoutSize() {
  // A wrap-content host takes the size its root wants.
  SIZE want = MeasureWrapContent();
  layoutSize_.cx = layoutW_.IsSpecial() ? want.cx : layoutW_.ToPixels(scale_);
  layoutSize_.cy = layoutH_.IsSpecial() ? want.cy : layoutH_.ToPixels(scale_);
}

void SHostWnd::ApplyWindowAttributes() {
  if (m_hWnd) SetWindowTextW(m_hWnd, title_.c_str());
  ApplyWindowStyles();
}

void SHostWnd::ApplyWindowStyles() {
  if (m_hWnd) {
    LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    style = resizable_ ? (style | WS_THICKFRAME | WS_MAXIMIZEBOX) : (style & ~(WS_THICKFRAME | WS_MAXIMIZEBOX));
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    LONG_PTR ex = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    // UpdateLayeredWindow, which Render uses for a translucent host, works only on a window with
    // this style.
    ex = translucent_ ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
    // While the layout says nothing about it, the style given to Create stays as it is.
    if (toolWindow_) ex = *toolWindow_ ? (ex | WS_EX_TOOLWINDOW) : (ex & ~WS_EX_TOOLWINDOW);
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ex);
    if (bigIcon_) ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, LPARAM(bigIcon_));
    if (smallIcon_) ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, LPARAM(smallIcon_));
  }
}

void SHostWnd::SetHostAttribute(const std::u16string& name, const std::u16string& value) {
  ApplyHostAttribute(name, value);
  std::u16string n = ToLower(name);
  // The window's text is the caller's once set: only a new title replaces it.
  if (n == u"title" && m_hWnd) SetWindowTextW(m_hWnd, title_.c_str());
  ApplyWindowStyles();
  // Only these names resize the window; other attributes leave the size the user or the caller
  // gave it.
  if (n == u"width" || n == u"height" || n == u"size") SizeToContent();
}

// Without a native window this still refreshes layoutSize_, which UpdateLayout then uses as the
// client area.
void SHostWnd::SizeToContent() {
  ComputeLayoutSize();
  if (m_hWnd)
    SetWindowPos(m_hWnd, nullptr, 0, 0, layoutSize_.cx, layoutSize_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RequestRelayout();
}

void SHostWnd::CenterWindow(HWND relative) {
  if (!m_hWnd) return;
  if (!relative) relative = GetWindow(m_hWnd, GW_OWNER);
  RECT area, wr;
  // A hidden or minimised window has no useful place on the screen, so the work area stands in for
  // it.
  if (relative && ::IsWindowVisible(relative) && !IsIconic(relative)) {
    ::GetWindowRect(relative, &area);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  ::GetWindowRect(m_hWnd, &wr);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  // For an area from 100 to 900 and a window 400 wide, the left edge is 100 + (800 - 400) / 2 =
  // 300.
  SetWindowPos(m_hWnd, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SHostWnd::SetScale(int scale) {
  if (scale < 50 || scale > 400 || scale == scale_) return;
  scale_ = scale;
  // The elements learn the new scale before the relayout that measures them with it.
  root_.OnScaleChanged(scale);
  RequestRelayout();
}

void SHostWnd::UpdateLayout() {
  RECT rc{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
  else rc = RECT{0, 0, layoutSize_.cx, layoutSize_.cy};
  // Cleared before the elements move, so a relayout requested while they are being placed is kept
  // for the next paint.
  layoutDirty_ = false;
  root_.Move(CRect(rc));
  root_.UpdateChildrenPosition();
}

void SHostWnd::PaintTo(IRenderTarget* rt) {
  if (layoutDirty_) UpdateLayout();
  // A translucent host is not filled, because white would make the uncovered parts opaque.
  if (!translucent_) rt->Clear(SColor{255, 255, 255, 255});
  root_.DrawTree(rt);
}

SBitmapPtr SHostWnd::RenderToBitmap() {
  if (layoutDirty_) UpdateLayout();
  CRect rc = root_.GetWindowRect();
  // Uses a target of its own, so neither the window nor the kept frame_ is touched.
  SGdiRenderTarget rt(rc.Width(), rc.Height(), scale_);
  PaintTo(&rt);
  return rt.Snapshot();
}

void SHostWnd::Render() {
  if (!m_hWnd) return;
  // Cleared before painting, so an invalidation made while the tree draws counts as a new frame.
  framePending_ = false;
  if (layoutDirty_) UpdateLayout();
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // The frame is kept between paints and made anew only when the client size has changed.
  if (frame_ && frame_->GetSize().cx == client.right && frame_->GetSize().cy == client.bottom)
    frame_->Reset(scale_);
  else
    frame_ = std::make_unique<SGdiRenderTarget>(client.right, client.bottom, scale_);
  SGdiRenderTarget& rt = *frame_;
  PaintTo(&rt);
  if (translucent_) {
    RECT wr;
    ::GetWindowRect(m_hWnd, &wr);
    POINT dst{wr.left, wr.top}, src{0, 0};
    SIZE size{client.right, client.bottom};
    // A constant alpha of 255 leaves the transparency entirely to the alpha of each pixel.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    HDC screen = ::GetDC(nullptr);
    UpdateLayeredWindow(m_hWnd, screen, &dst, &size, rt.GetDC(), &src, 0, &blend, ULW_ALPHA);
    ::ReleaseDC(nullptr, screen);
  } else {
    // OnPaintMessage has already ended its paint by now, so a plain window DC is used and the
    // whole client area is copied.
    HDC dc = ::GetDC(m_hWnd);
    BitBlt(dc, 0, 0, client.right, client.bottom, rt.GetDC(), 0, 0, SRCCOPY);
    ::ReleaseDC(m_hWnd, dc);
  }
  uimap::HostPainted(*this);
}

void SHostWnd::NoteShownOrHidden(HWND hwnd, UINT msg, LPARAM lp) {
  if (!uimap::Enabled()) return;
  // Only WM_WINDOWPOSCHANGED carries a WINDOWPOS in lp; for WM_DESTROY it must not be read.
  const UINT flags = msg == WM_WINDOWPOSCHANGED ? reinterpret_cast<const WINDOWPOS*>(lp)->flags : 0;
  if (msg == WM_DESTROY || (flags & SWP_HIDEWINDOW)) uimap::HostGone(hwnd);
  // A layered window shown again is not painted again: its last picture stands.
  else if ((flags & SWP_SHOWWINDOW) && m_hWnd && !layoutDirty_) uimap::HostPainted(*this);
}

void SHostWnd::OnPaintMessage() {
  PAINTSTRUCT ps;
  // The empty pair marks the window as valid, without which WM_PAINT would keep coming. Ending it
  // before Render means that an area invalidated during drawing is painted again instead of being
  // lost.
  BeginPaint(m_hWnd, &ps);
  EndPaint(m_hWnd, &ps);
  Render();
}

void SHostWnd::InvalidateRect(const CRect& rc) {
  if (!m_hWnd) return;
  // A layered window is redrawn by a posted message, as a whole, so rc is not used. updatePosted_
  // folds many calls into one message, and a failed post leaves it false so that the next call
  // tries again.
  if (translucent_) {
    framePending_ = true;
    if (!updatePosted_) updatePosted_ = PostMessageW(m_hWnd, UpdateMessage(), 0, 0) != 0;
  } else {
    ::InvalidateRect(m_hWnd, &rc, FALSE);
  }
}

void SHostWnd::RequestRelayout() {
  layoutDirty_ = true;
  framePending_ = true;
  if (m_hWnd && !updatePosted_) updatePosted_ = PostMessageW(m_hWnd, UpdateMessage(), 0, 0) != 0;
}

SWindow* SHostWnd::LiveElement(SWND swnd) {
  SWindow* w = swnd ? SWindow::FromSwnd(swnd) : nullptr;
  // The root is compared too, so an element that lives in another host is not returned.
  return w && w->GetRoot() == &root_ ? w : nullptr;
}

SWND SHostWnd::SetCapture(SWND swnd) {
  SWND old = router_.SetCapture(swnd);
  // The native window must hold the real mouse capture, or moves outside it would not reach the
  // element.
  if (m_hWnd && ::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
  return old;
}

bool SHostWnd::ReleaseCapture(SWND swnd) {
  // Only the holder can release, so an element that has lost the capture cannot take it from its
  // successor.
  if (router_.GetCapture() != swnd) return false;
  router_.SetCapture(0);
  return true;
}

void SHostWnd::SetFocus(SWND swnd) {
  if (focus_ == swnd) return;
  SWindow* old = LiveElement(focus_);
  // Changed before the messages go out, so a WM_KILLFOCUS handler already sees the new focus. The
  // new element is looked up only afterwards, as that handler may have destroyed it.
  focus_ = swnd;
  if (old) old->SSendMessage(WM_KILLFOCUS);
  if (SWindow* w = LiveElement(swnd)) w->SSendMessage(WM_SETFOCUS);
}

bool SHostWnd::SetSwndTimer(SWND swnd, char id, UINT elapse) {
  if (!m_hWnd) return false;
  // Packs element and timer into one native id: element 5 with timer 61 gives 5 * 256 + 61 = 1341,
  // combined with the base. The cast to uint8_t keeps a negative char from spreading its sign over
  // the element's bits. The same pair gives the same id, so setting it again replaces the period.
  UINT_PTR hostId = kElementTimerBase | (UINT_PTR(swnd) << 8) | UINT_PTR(uint8_t(id));
  if (!::SetTimer(m_hWnd, hostId, elapse, nullptr)) return false;
  timers_[hostId] = {swnd, id};
  return true;
}

void SHostWnd::KillSwndTimer(SWND swnd, char id) {
  UINT_PTR hostId = kElementTimerBase | (UINT_PTR(swnd) << 8) | UINT_PTR(uint8_t(id));
  // A timer that was not recorded is left alone, so killing one twice does no harm.
  if (timers_.erase(hostId) && m_hWnd) ::KillTimer(m_hWnd, hostId);
}

bool SHostWnd::RegisterTimelineHandler(ITimelineHandler* handler) {
  if (!handler || !timelines_.insert(handler).second) return false;
  // All handlers share one native timer: the first one in starts it, and the last one out stops
  // it.
  if (timelines_.size() == 1 && m_hWnd) ::SetTimer(m_hWnd, kTimelineTimer, kTimelinePeriod, nullptr);
  return true;
}

bool SHostWnd::UnregisterTimelineHandler(ITimelineHandler* handler) {
  if (!timelines_.erase(handler)) return false;
  if (timelines_.empty() && m_hWnd) ::KillTimer(m_hWnd, kTimelineTimer);
  return true;
}

// Drops each reference the host keeps to the element: router state, focus, running timers and drop
// registration. The map is keyed by native id, so the element's timers are found by walking all
// entries.
void SHostWnd::OnElementDestroyed(SWND swnd) {
  router_.Forget(swnd);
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

bool SHostWnd::OnFireEvent(EventArgs& evt) {
  // A handler that returns TRUE has taken the event; SHostDialog overrides _HandleEvent to end its
  // run on certain commands.
  return _HandleEvent(&evt) != FALSE;
}

void SHostWnd::SetToolTip(IToolTip* tip) {
  toolTip_ = tip;
  ownTip_ = false;
  SWindow* hovered = LiveElement(router_.GetHover());
  // The pointer may already rest on an element, so the new tip is told at once instead of at the
  // next change of hover.
  if (tip && hovered && !hovered->GetToolTipText().empty())
    tip->UpdateTip(router_.GetHover(), hovered->GetWindowRect(), hovered->GetToolTipText(), scale_);
}

bool SHostWnd::RegisterDragDrop(SWND swnd, ::IDropTarget* target) {
  return GetDropTargetDispatcher()->RegisterDragDrop(swnd, target);
}

bool SHostWnd::UnregisterDragDrop(SWND swnd) { return dropTarget_ && dropTarget_->UnregisterDragDrop(swnd); }

SDropTargetDispatcher* SHostWnd::GetDropTargetDispatcher() {
  // Made at the first registration; the host keeps a reference, which its destructor releases.
  if (!dropTarget_) dropTarget_ = new SDropTargetDispatcher(this);
  return dropTarget_;
}

}  // namespace kit
