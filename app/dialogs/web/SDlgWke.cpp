/*
 * Runs a dialog around one web view and switches it between a loading panel, the page and an error
 * panel. OnInitDialog finds the controls, shows the loading panel and calls LoadKind, which binds
 * the script functions and sets the address. The outcome comes back as kMsgWebViewLoadResult and
 * goes to OnLoadResult, which sizes and centres the window for the page or shows the error. Page
 * scripts find their dialog through FromWebView and answer with kMsgWebPageResult. loadState_ and
 * loadingShown_ record the present state, which a DPI change uses to fit the window again.
 */
#include "app/dialogs/web/SDlgWke.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/dialogs/web/WkeDlgScripts.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/helpers/DrawHelpers.h"
#include "controls/themes/ThemeName.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"
#include "foundation/json/JsonCpp.h"
#include "foundation/text/FormatString.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"
#include "services/report/ReportParams.h"
#include "services/usersvc/UserSvcMgr.h"

namespace {

using names::WidgetNames;

constexpr int kLoadingSize = 140;
constexpr int kErrorSize = 160;
// The same height stands as 41 in the position string of ShowCaption; change both together.
constexpr int kCaptionHeight = 41;
constexpr int kErrorCorner = 4;
constexpr DWORD kFadeMs = 80;
// Not a load result: the error panel shown again for a new scale.
constexpr int kErrorShownAgain = 1;

const std::map<int, SIZE>& KindSizes() {
  static const std::map<int, SIZE> sizes = {{5, SIZE{750, 470}}, {10, SIZE{568, 622}}};
  return sizes;
}

// The web dialogs open now, for the script functions' check of their caller.
std::set<SDlgWke*>& OpenDialogs() {
  // Dialogs are listed from constructor to destructor, so an entry may have no window yet or no
  // longer; FromWebView checks for that.
  static std::set<SDlgWke*> dialogs;
  return dialogs;
}

std::u16string AppServiceUrl() {
  CUserSvcMgr* mgr = CUserSvcMgr::GetExistingInstance();
  return mgr ? mgr->GetProductValues().app_service_url : std::u16string();
}

}  // namespace

SDlgWke::SDlgWke() : SDlgBase(names::ResourceNames.LAYOUTGLOBAL.XML_WKEDLG) { OpenDialogs().insert(this); }

SDlgWke::~SDlgWke() { OpenDialogs().erase(this); }

// Kind 5 gives 750 x 470; kind 1, which has no entry, gives 400 x 400.
SIZE SDlgWke::KindSize(int kind) {
  auto it = KindSizes().find(kind);
  return it == KindSizes().end() ? SIZE{400, 400} : it->second;
}

// Goes from the engine's view to its element and then to the dialog holding that element. A dialog
// without a window is passed over, since callers post messages to m_hWnd.
SDlgWke* SDlgWke::FromWebView(wkeWebView view) {
  SWkeWebkit* element = view ? FindWebView(view) : nullptr;
  if (!element) return nullptr;
  for (SDlgWke* dialog : OpenDialogs())
    if (dialog->web_ == element && dialog->m_hWnd) return dialog;
  return nullptr;
}

// Returns an empty address without the URL service, which LoadKind answers with the error panel. A
// missing user only leaves u_id empty.
std::u16string SDlgWke::AboutPageUrl() {
  CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
  IUserSvcUrl* service = mgr ? mgr->GetUrlService() : nullptr;
  if (!service) return {};
  IUserSvcUserInfo* user = mgr->GetUserInfo();
  CjJsonCpp params;
  params.SetValue(u"u_id", user ? user->GetUserId() : std::u16string());
  params.SetValue(u"theme", GetThemeName());
  params.SetValue(u"dev", u"soui");
  return service->BuildUrl(params.ToJsonWString(), u"Index/UserLogin/About?", AppServiceUrl());
}

wkeWebView SDlgWke::GetWebView() const { return web_ ? web_->GetWebView() : nullptr; }

bool SDlgWke::IsErrorShown() const { return error_ && error_->IsVisible(); }

BOOL SDlgWke::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  switch (msg) {
    case WM_INITDIALOG: {
      BOOL handled = SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
      OnInitDialog();
      return handled;
    }
    case kMsgWebViewLoadResult:
      if (::IsWindow(hWnd)) OnLoadResult(int(wp));
      result = 0;
      return TRUE;
    case kMsgWebPageResult:
      OnPageResult(int(wp));
      result = 0;
      return TRUE;
    case WM_CLOSE:
      // WM_CLOSE does not reach the base class, so OnClose alone decides whether the dialog may
      // end.
      OnClose();
      result = 0;
      return TRUE;
    case WM_KEYDOWN:
      // Escape closes the dialog before the page, which has every other key,
      // sees it: the page shown may have no close button of its own.
      if (wp != VK_ESCAPE) return SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
      OnClose();
      result = 0;
      return TRUE;
    case kit::kWmDpiChanged: {
      BOOL handled = SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
      // Fitted again for the new scale. A page still loading keeps its loading
      // panel, and a failure already shown is not reported again.
      if (initialised_) {
        // loadState_ is -9999 both while loading and after a failure, so the visible panel has to
        // tell these two apart.
        if (loadState_ == 0) OnLoadResult(kWebLoadOk);
        else if (IsErrorShown()) OnLoadResult(kErrorShownAgain);
        else if (loadingShown_) ShowLoading(true);
      }
      return handled;
    }
    default:
      return SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
  }
}

BOOL SDlgWke::_HandleEvent(kit::EventArgs* evt) {
  if (evt->GetID() != kit::EVT_CMD) return SDlgBase::_HandleEvent(evt);
  using Handler = void (SDlgWke::*)();
  static const std::pair<const char16_t* const*, Handler> kCommands[] = {
      {&WidgetNames.btn_close, &SDlgWke::OnClose},
      {&WidgetNames.btn_flush, &SDlgWke::OnReload},
      {&WidgetNames.btn_fail_cutomer, &SDlgWke::OnCustomerService},
  };
  for (const auto& [name, handler] : kCommands)
    if (evt->nameFrom == *name) {
      (this->*handler)();
      return TRUE;
    }
  return SDlgBase::_HandleEvent(evt);
}

void SDlgWke::OnInitDialog() {
  root_ = FindChildByName(WidgetNames.wnd_root);
  error_ = FindChildByName(WidgetNames.wnd_error);
  caption_ = FindChildByName(WidgetNames.caption_wke);
  loading_ = FindChildByName(WidgetNames.wnd_loading);
  web_ = FindChildByName2<SWkeWebkit>(WidgetNames.wke_test);
  title_ = FindChildByName(WidgetNames.title_name);
  if (web_ && caption_) web_->SetCaptionHeight(kCaptionHeight);
  ShowError(false);
  ShowCaption(false);
  ShowCorner(kErrorCorner);
  // The loading panel comes before LoadKind, because LoadKind may replace it with the error panel
  // at once.
  ShowLoading(true);
  LoadKind(kind_);
  initialised_ = true;
}

// Starts a load, both at opening and on reload. The script functions are bound before the address
// is set, so the page finds them when it runs.
void SDlgWke::LoadKind(int kind) {
  BindWebDialogScripts(kind);
  kind_ = kind;
  // Each load allows closing again; a SetCloseAllowed(false) made before it is lost.
  closeAllowed_ = true;
  loadState_ = -9999;
  if (kind == 5) {
    url_ = AboutPageUrl();
  } else if (kind == 10 && web_) {
    // The feedback page is the address the caller set (none by default).
    web_->AttachHostHandle(m_hWnd);
    web_->DetachHostHandle();
  }
  if (web_) web_->SetAttribute(u"url", url_, false);
  // Nothing to load, or no engine to load it: the error panel at once,
  // without a report.
  if (url_.empty() || !GetWebView()) {
    ShowLoading(false);
    ShowCaption(false);
    ShowError(true);
  }
}

void SDlgWke::OnLoadResult(int result) {
  if (!m_hWnd) return;
  if (result == kWebLoadOk) {
    loadState_ = 0;
    ShowError(false);
    SIZE content = web_ ? web_->GetContentSize() : SIZE{0, 0};
    RECT margins = RootMargins();
    // Read before ShowCaption(false) below, which would make it 0. With content of 600 x 400,
    // margins of 10 on each side and no visible caption, the window becomes 620 x 420.
    int captionHeight = caption_ && caption_->IsVisible() ? caption_->GetWindowRect().Height() : 0;
    ShowCorner(0);
    ShowCaption(false);
    MoveAndSize(content.cx + margins.left + margins.right, content.cy + margins.top + margins.bottom + captionHeight);
    CenterOnOwner();
    // Saved first because ShowLoading(false) clears the flag. The window fades in only when the
    // page replaces the loading panel, not when it is fitted again after a DPI change.
    bool wasLoading = loadingShown_;
    ShowLoading(false);
    if (wasLoading) AnimateWindow(m_hWnd, kFadeMs, AW_BLEND);
    CenterOnOwner();
    if (web_) web_->SetFocus();
    return;
  }
  if (result == kWebLoadFailed || result == kWebLoadTimedOut || result == kErrorShownAgain) {
    // Only a real load failure is reported; showing the panel again for a new scale is not.
    bool report = result != kErrorShownAgain;
    loadState_ = -9999;
    ShowCaption(false);
    ShowLoading(false);  // the loading panel does not stay under the error panel
    ShowError(true);
    AnimateWindow(m_hWnd, kFadeMs, AW_BLEND);
    if (report) CReportParams::GetInstance()->ReportPageLoadFail(url_);
  }
}

// Maps a page's answer to the dialog's: -1 is closed, 1 and -3 are OK, 0 and -2 are returned as
// they are. Any other number leaves the dialog open. closeAllowed_ is not asked here.
void SDlgWke::OnPageResult(int result) {
  if (result == -1) EndDialog(kAnswerClosed);
  else if (result == 1 || result == -3) EndDialog(kAnswerOk);
  else if (result == 0 || result == -2) EndDialog(result);
}

// Shared by the close button, Escape and WM_CLOSE; while closing is not allowed, all three do
// nothing.
void SDlgWke::OnClose() {
  if (closeAllowed_) EndDialog(kAnswerNo);
}

// Gives the window the size of its kind again before loading, as the error panel had shrunk it.
// For kind 5 at 150 percent, 750 x 470 becomes 1125 x 705 plus margins. The loading panel stays
// hidden, so a page that then loads appears without the fade.
void SDlgWke::OnReload() {
  SIZE size = KindSize(kind_);
  RECT margins = RootMargins();
  int scale = GetScale();
  MoveAndSize(ScaleByPercent(size.cx, scale) + margins.left + margins.right,
              ScaleByPercent(size.cy, scale) + margins.top + margins.bottom);
  if (web_) web_->SetUrlTimeoutEnabled(false);
  ShowError(false);
  ShowCaption(false);
  ShowLoading(false);
  CenterOnOwner();
  LoadKind(kind_);
}

void SDlgWke::OnCustomerService() {
  CUserSvcMgr* mgr = CUserSvcMgr::GetExistingInstance();
  if (IUserSvcUrl* service = mgr ? mgr->GetUrlService() : nullptr)
    service->OpenPage(u"柏帆VCF转换器", u"pc_button", 0, AppServiceUrl());
}

// Radius 0 selects the square frame used around a loaded page, any other radius the round one used
// around the error panel. The web view, the root panel and the window skin change together so that
// their edges match.
void SDlgWke::ShowCorner(int radius) {
  if (!web_ || !root_) return;
  web_->SetAttribute(u"corner", FormatString(u"%d", radius), false);
  web_->SetAttribute(u"class", u"gts_wke_bkgnd_page", false);
  root_->SetAttribute(u"class", radius != 0 ? u"gts_wke_bkgnd_round" : u"gts_wke_bkgnd_normal", false);
  GetRoot()->SetAttribute(u"skin", radius != 0 ? u"gs_bg_round_shadow" : u"gs_bg_border_shadow", false);
}

void SDlgWke::ShowCaption(bool shown) {
  if (!caption_) return;
  // A hidden caption also gets an empty rectangle, and the parent is laid out again to use the
  // room.
  caption_->SetAttribute(u"pos", shown ? u"0,0,-0,41" : u"0,0,0,0", false);
  caption_->SetVisible(shown);
  if (caption_->GetParent()) caption_->GetParent()->RequestRelayout();
}

void SDlgWke::ShowLoading(bool shown) {
  // Without a loading panel, loadingShown_ stays false and the web view keeps its size.
  if (!loading_) return;
  loading_->SetVisible(shown);
  if (shown) {
    RECT margins = RootMargins();
    int side = ScaleByPercent(kLoadingSize, GetScale());
    MoveAndSize(side + margins.left + margins.right, side + margins.top + margins.bottom);
    // The web view shrinks to nothing while loading but is not hidden, as visibility belongs to
    // ShowError; the other branch sets its size again.
    if (web_) web_->SetAttribute(u"size", u"0,0", false);
  } else if (web_) {
    web_->SetAttribute(u"size", u"-2,-2", false);
  }
  loadingShown_ = shown;
}

// The error panel and the web view are shown in turn, never both by this method. The panel's
// square of 160 is scaled but, unlike the loading panel's, gets no margins added.
void SDlgWke::ShowError(bool shown) {
  if (!error_) return;
  error_->SetVisible(shown);
  if (shown) {
    int side = ScaleByPercent(kErrorSize, GetScale());
    MoveAndSize(side, side);
    CenterOnOwner();
    ShowCorner(kErrorCorner);
  }
  if (web_) web_->SetVisible(!shown);
}

RECT SDlgWke::RootMargins() { return GetRoot()->GetPadding(); }

// Keeps the top left corner, so a caller that wants the window centred calls CenterOnOwner
// afterwards.
void SDlgWke::MoveAndSize(int width, int height) {
  if (!m_hWnd) return;
  RECT rc;
  GetWindowRect(m_hWnd, &rc);
  SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SDlgWke::CenterOnOwner() {
  // Without an owner window the dialog is centred on the desktop.
  HWND owner = m_hWnd ? GetWindow(m_hWnd, GW_OWNER) : nullptr;
  CenterWindow(owner ? owner : GetDesktopWindow());
}
