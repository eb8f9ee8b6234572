/*
 * Adds shared behaviour around a host window's kit message map. ProcessMessage wraps the kit's map
 * on creation and destruction, handles display changes itself, and offers forwardable messages to
 * the registered parts before the kit sees them. With tooltipOption on, the tooltip manager serves
 * both as the host's tooltip and as a filter on its message loop, so the two registrations are
 * made and undone together.
 */
#include "controls/dialogs/SDlgHostSupport.h"

#include <algorithm>

#include "controls/themes/ThemeName.h"
#include "controls/tooltips/SMgrTooltip.h"
#include "foundation/window/CopyData.h"
#include "platform/kit/SApplication.h"

SDlgHostSupport::SDlgHostSupport(kit::SHostWnd& host) : host_(host), pool_(std::make_shared<kit::SStylePool>()) {}

SDlgHostSupport::~SDlgHostSupport() {
  if (kit::SApplication* app = kit::SApplication::getSingletonPtr()) app->GetStylePoolMgr().PopStylePool(pool_.get());
  delete mgr_;  // only when the window was never destroyed properly
}

BOOL SDlgHostSupport::ProcessMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result,
                                     const std::function<BOOL()>& kitMap, const std::function<BOOL()>& dpiMap) {
  switch (msg) {
    case WM_CREATE:
      // The kit's map runs first because the swap needs the tooltip it has set up. A result of -1
      // means that creation failed, so no manager is installed.
      kitMap();
      if (result != -1) InstallTooltipManager();
      return TRUE;
    case WM_DESTROY:
      RemoveTooltipManager();
      return kitMap();
    case WM_DISPLAYCHANGE:
      FitToDisplay(lp);
      result = 0;
      return TRUE;
    default:
      break;
  }
  if (IsForwarded(msg, lp) && ForwardToParts(msg, wp, lp)) {
    result = 0;
    return TRUE;
  }
  if (kitMap()) return TRUE;
  return kit::SApplication::getSingleton().GetDefUnit() == kit::SizeUnit::kDp ? dpiMap() : FALSE;
}

void SDlgHostSupport::AddPart(kit::SWindow* part) {
  // The SWND is kept beside the pointer so that ForwardToParts can detect a destroyed part without
  // dereferencing it. A part added twice has two entries, and RemovePart erases one per call.
  if (part) parts_.push_back(Part{part, part->GetSwnd()});
}

void SDlgHostSupport::RemovePart(kit::SWindow* part) {
  auto it = std::find_if(parts_.begin(), parts_.end(), [part](const Part& p) { return p.window == part; });
  if (it != parts_.end()) parts_.erase(it);
}

bool SDlgHostSupport::IsForwarded(UINT msg, LPARAM lp) {
  if (msg == WM_COPYDATA) return ReceiveCopyData(lp) != nullptr;
  return msg == WM_COMMAND || msg == WM_TIMER || (msg >= WM_USER && msg < 0xC000);
}

bool SDlgHostSupport::ForwardToParts(UINT msg, WPARAM wp, LPARAM lp) {
  std::vector<Part> parts = parts_;  // a part may unregister itself
  for (const Part& p : parts) {
    // A part destroyed while registered is skipped.
    if (kit::SWindow::FromSwnd(p.swnd) != p.window) continue;
    BOOL handled = FALSE;
    p.window->SSendMessage(msg, wp, lp, &handled);
    if (handled) return true;
  }
  return false;
}

void SDlgHostSupport::LoadThemeStyle(pugi::xml_node layout) {
  kit::SStylePoolMgr& mgr = kit::SApplication::getSingleton().GetStylePoolMgr();
  // A pool that holds classes was pushed by an earlier load, so it is popped before the push below
  // could register it twice.
  if (!pool_->IsEmpty()) {
    pool_->RemoveAll();
    mgr.PopStylePool(pool_.get());
  }
  if (pugi::xml_node themeStyle = layout.child("themeStyle")) LoadCurrentThemeStyle(themeStyle, *pool_);
  if (!pool_->IsEmpty()) mgr.PushStylePool(pool_);
}

void SDlgHostSupport::InstallTooltipManager() {
  kit::IToolTip* kitTip = host_.GetToolTip();
  if (!tooltipOption || !kitTip) return;
  kit::SMessageLoop* loop = host_.GetMsgLoop();
  // The filter is removed before the factory destroys the tooltip, or the loop would keep a
  // pointer to a dead object.
  loop->RemoveMessageFilter(kitTip);
  if (kit::IToolTipFactory* f = kit::SApplication::getSingleton().GetToolTipFactory()) f->DestroyToolTip(kitTip);
  host_.SetToolTip(nullptr);
  mgr_ = new SMgrTooltip();
  host_.SetToolTip(mgr_);
  loop->AddMessageFilter(mgr_);
}

void SDlgHostSupport::RemoveTooltipManager() {
  if (!tooltipOption || !mgr_ || host_.GetToolTip() != mgr_) return;
  host_.GetMsgLoop()->RemoveMessageFilter(mgr_);
  host_.SetToolTip(nullptr);
  delete mgr_;
  mgr_ = nullptr;
}

SMgrTooltip* SDlgHostSupport::GetMgrTooltip() const { return dynamic_cast<SMgrTooltip*>(host_.GetToolTip()); }

void SDlgHostSupport::FitToDisplay(LPARAM lp) {
  SIZE min = host_.GetMinSize();  // already at the window's scale
  if (min.cx <= 0 || min.cy <= 0 || !host_.m_hWnd) return;
  RECT wr;
  ::GetWindowRect(host_.m_hWnd, &wr);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  if (h >= min.cy) return;
  // Only a window that is too low gets here, but its width is fitted as well. With a minimum
  // height of 400, a window 300 high becomes 400 on a screen 1080 high and 360 on one 360 high.
  auto fit = [](int now, int minimum, int screen) { return now >= minimum ? now : (minimum < screen ? minimum : screen); };
  ::MoveWindow(host_.m_hWnd, wr.left, wr.top, fit(w, min.cx, LOWORD(lp)), fit(h, min.cy, HIWORD(lp)), TRUE);
}
