/*
 * Drives start-up from the title bar and answers the caption menu. OnInit starts the account
 * service; if that reports a start, the remaining work waits for a posted message and
 * OnStartupStep does the silent update check, otherwise FinishStartup runs at once. Both paths end
 * in FinishStartup, which ends the start-up animation and shows the window. Menu choices come back
 * through the host to OnCommand, where a started updater takes the same closing route as at
 * start-up. Messages and commands that are not the caption's are left unhandled for the other
 * parts.
 */
#include "app/main/SPartCaption.h"

#include "app/channel/StartupAnimPipe.h"
#include "app/dialogs/web/SDlgWke.h"
#include "app/main/MainDlg.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/helpers/DrawHelpers.h"
#include "controls/helpers/UrlOpen.h"
#include "controls/parts/SCtrlPart.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"
#include "controls/widgets/SImageWndEx.h"
#include "engine/jobs/OutputSettings.h"
#include "foundation/json/JsonCpp.h"
#include "foundation/window/CopyData.h"
#include "names/WidgetNames.h"
#include "platform/kit/Events.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SMenu.h"
#include "services/product/ProductSettings.h"
#include "services/update/UpdateChecker.h"
#include "services/usersvc/UserSvcMgr.h"

namespace {

const auto& W = names::WidgetNames;
constexpr char16_t kTitle[] = u"柏帆VCF转换器";

std::u16string AppServiceUrl() { return CUserSvcMgr::GetInstance()->GetProductValues().app_service_url; }

// No configuration reads the same as an empty value, so callers need no null check.
std::u16string ConfigValue(const char16_t* key) {
  IUserSvcConfig* config = CUserSvcMgr::GetInstance()->GetConfig();
  return config ? config->GetValue(key) : std::u16string();
}

// The configuration's address when it is a web address, else the page at
// path on the maker's site.
std::u16string ConfiguredOrBuiltIn(const char16_t* key, const char16_t* path) {
  std::u16string url = ConfigValue(key);
  if (IsWebUrl(url)) return url;
  return LoadProductPages(ProductSettingsPath()).support_site_url + path;
}

// Works on a copy: the settings path is added for this start and the manager's own values stay as
// they were.
UserSvcProductValues StartupValues() {
  UserSvcProductValues values = CUserSvcMgr::GetInstance()->GetProductValues();
  values.settings_path = GetOutputSettings().GetConfigFilePath();
  return values;
}

}  // namespace

SPartCaption::SPartCaption(kit::SHostWnd* owner, kit::SWindow* part) : ISCtrlPartHandler(owner), part_(part) {}

SPartCaption::~SPartCaption() = default;

HWND SPartCaption::Host() const { return GetOwner() ? GetOwner()->m_hWnd : nullptr; }

// Progress runs 30, 60, 80, 100 on the posted path and leaves out 80 when an updater was started.
// Without a started service it goes from 60 straight to 100 and no silent check is made.
void SPartCaption::OnInit() {
  CMgrDlgStack::GetInstance().AddTopWindow(Host(), true);
  imgHead_ = FindWidget<SImageWndEx>(W.img_head);
  btnMenu_ = FindWidget<kit::SWindow>(W.btn_menu);
  textTitle_ = FindWidget<kit::SWindow>(W.text_title);
  // The subscription captures this, so the handler has to live as long as the button can raise
  // events.
  if (btnMenu_) btnMenu_->subscribeEvent(kit::EVT_CMD, [this](kit::EventArgs* evt) { return OnMenuButton(evt); });
  if (textTitle_) textTitle_->SetWindowText(kTitle);
  if (Host()) ::SetWindowTextW(Host(), kTitle);

  CStartupAnimPipe& pipe = CStartupAnimPipe::GetInstance();
  pipe.SendState("服务信息加载中...");
  pipe.SendProgress(30);
  const bool started = CUserSvcMgr::GetInstance()->StartForCaption(Host(), StartupValues());
  pipe.SendState("用户信息加载中...");
  pipe.SendProgress(60);
  if (started) {
    // The loop runs before the check: its tips need it.
    ::PostMessageW(Host(), kMsgCaptionStartupStep, 0, 0);
    return;
  }
  FinishStartup();
}

// The animation is told to exit before the main window is shown, and both start-up paths must come
// through here or the window would stay unshown.
void SPartCaption::FinishStartup() {
  CStartupAnimPipe& pipe = CStartupAnimPipe::GetInstance();
  pipe.SendProgress(100);
  pipe.SendExit();
  if (Host()) ::ShowWindow(Host(), SW_SHOWNORMAL);
}

// True means that the updater was started, and both callers then close the program. The parent is
// the desktop, so the check does not depend on the main window being visible.
bool SPartCaption::RunUpdateCheck(bool manual) {
  CUpdateChecker checker(GetOutputSettings().GetConfigFilePath());
  return checker.CheckNewVersion(GetDesktopWindow(), AppServiceUrl(), manual);
}

// The flag is set before the message is posted, so IsUpdaterStarted already answers true when the
// host handles the close.
void SPartCaption::OnUpdaterStarted() {
  updaterStarted_ = true;
  // 1165 closes the main window without the close question: the user has
  // already agreed to the update, and a "no" would leave the program
  // running while the updater replaces its files.
  ::PostMessageW(Host(), kUpdaterStartedMessage, 0, 0);
}

// FinishStartup also runs after an updater start: the animation still has to end, and the posted
// close message is handled once this step has returned to the loop.
void SPartCaption::OnStartupStep() {
  if (RunUpdateCheck(false)) {
    OnUpdaterStarted();
  } else {
    CStartupAnimPipe& pipe = CStartupAnimPipe::GetInstance();
    pipe.SendState("接口信息加载中...");
    pipe.SendProgress(80);
  }
  FinishStartup();
}

LRESULT SPartCaption::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kMsgCaptionStartupStep) OnStartupStep();
  else if (msg == SImageWndEx::kMsgLoaded && imgHead_) imgHead_->SSendMessage(msg, wp, lp);
  // Left unhandled: the host offers it to the other parts too.
  SetMsgHandled(FALSE);
  return 0;
}

// A record with another id stays unhandled. A caption script counts as handled even when there is
// no web view to run it in.
void SPartCaption::OnCopyData(WPARAM wp, LPARAM lp) {
  CopyDataRecord record;
  if (!ReceiveCopyData(wp, lp, record) || record.id != kCopyDataCaptionScript) return;
  const WkeApi* api = GetWkeApi();
  if (webView_ && webView_->GetWebView() && api) api->wkeRunJSW(webView_->GetWebView(), record.script.c_str());
  SetMsgHandled(TRUE);
}

std::u16string SPartCaption::TutorialUrl() { return ConfiguredOrBuiltIn(u"jcurl", u"/support/2935.html"); }

// Without a user id or a URL service the plain page address is returned. Otherwise that address
// travels as a parameter, next to the user id, of the sign-in address the service builds.
std::u16string SPartCaption::CommunityUrl() {
  std::u16string url = ConfiguredOrBuiltIn(u"squrl", u"/community");
  CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
  IUserSvcUserInfo* user = mgr->GetUserInfo();
  IUserSvcUrl* service = mgr->GetUrlService();
  const std::u16string userId = user ? user->GetUserId() : std::u16string();
  if (userId.empty() || !service) return url;
  CjJsonCpp params;
  params.SetValue(u"url", url);
  params.SetValue(u"u_id", userId);
  return service->BuildUrl(params.ToJsonWString(), u"Index/UserLogin/vandrelpin?", AppServiceUrl());
}

// Known commands reach the SetMsgHandled call at the end; the default case returns before it, so
// an unknown id is still offered elsewhere.
void SPartCaption::OnCommand(UINT code, UINT id, HWND) {
  if (code != 0) return;
  switch (id) {
    case kCmdTutorial:
      OpenUrlOrDefault(nullptr, TutorialUrl(), u"");
      break;
    case kCmdOfficialSite:
      if (IUserSvcUrl* service = CUserSvcMgr::GetInstance()->GetUrlService())
        service->OpenPage(kTitle, u"pc_menu", 0, AppServiceUrl());
      break;
    case kCmdCommunity:
      OpenUrlOrDefault(Host(), CommunityUrl(), u"");
      break;
    case kCmdCheckUpdate:
      if (RunUpdateCheck(true)) OnUpdaterStarted();
      break;
    case kCmdAbout: {
      SDlgWke dialog;
      dialog.SetDlgKind(5);
      dialog.DoModal(CMgrDlgStack::GetInstance().GetParentWnd());
      break;
    }
    default:
      return;  // the main window's or another part's
  }
  SetMsgHandled(TRUE);
}

// The button's rectangle is in the host's client coordinates, so the corner is converted to screen
// coordinates before the menu is placed. The chosen item arrives in OnCommand through the host.
bool SPartCaption::OnMenuButton(kit::EventArgs*) {
  if (!btnMenu_ || !Host()) return true;
  RECT rc = btnMenu_->GetWindowRect();
  // Under the button, ending at its right edge: the button stands near the
  // window's right edge, and a menu starting at its left would stick out.
  POINT corner{rc.right, rc.bottom};
  ::ClientToScreen(Host(), &corner);
  kit::SMenuEx menu;
  if (menu.LoadMenu(menuResource_)) {
    // The gap below the button follows the button's scale, while the menu takes the part's scale
    // and falls back to the button's when there is no part.
    const int scale = btnMenu_->GetScale();
    menu.TrackPopupMenu(TPM_RIGHTALIGN, corner.x, corner.y + ScaleByPercent(10, scale), Host(),
                        part_ ? part_->GetScale() : scale);
  }
  return true;
}

// The base members are initialised first, so this assignment replaces the default menu; the
// command handling is inherited unchanged.
SPartCaptionOvs::SPartCaptionOvs(kit::SHostWnd* owner, kit::SWindow* part) : SPartCaption(owner, part) {
  menuResource_ = u"SMENUEX:menu_caption_ovs";
}
