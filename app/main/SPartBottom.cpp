/*
 * Runs the bottom part of the main window: the links, the version text, the update button and the
 * advertising page. OnInit sets up the advertising unless adEnabled_ is off, then finds the
 * widgets and connects them. The hook's status scripts come back through the host window as
 * copy-data and run in the page from OnCopyData, while page clicks reach OnAdClicked, which gives
 * the manager the user id. SPartBottomOvs leaves the advertising out and opens a customer service
 * address for the link.
 */
#include "app/main/SPartBottom.h"

#include "controls/helpers/UrlOpen.h"
#include "controls/parts/SCtrlPart.h"
#include "controls/themes/ThemeName.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"
#include "foundation/json/JsonCpp.h"
#include "foundation/trace/DebugTrace.h"
#include "foundation/window/CopyData.h"
#include "names/WidgetNames.h"
#include "platform/kit/Events.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/Translator.h"
#include "services/product/ProductSettings.h"
#include "services/update/VersionCompare.h"
#include "services/usersvc/UserSvcMgr.h"

namespace {

const auto& W = names::WidgetNames;
constexpr char16_t kTitle[] = u"柏帆VCF转换器";
constexpr char16_t kVersionShown[] = u"2.0.3";
constexpr char16_t kVersion[] = u"203";

std::u16string Tr(const std::u16string& text) {
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  kit::STranslatorMgr* translator = app ? app->GetTranslator() : nullptr;
  // Without an application or a translator the text comes back unchanged.
  return translator ? translator->Tr(text) : text;
}

}  // namespace

SPartBottom::SPartBottom(kit::SHostWnd* owner, kit::SWindow*)
    : ISCtrlPartHandler(owner), hook_(std::make_unique<CBLLAdvertiseUI>()) {}

SPartBottom::~SPartBottom() = default;

HWND SPartBottom::Host() const { return GetOwner() ? GetOwner()->m_hWnd : nullptr; }

// Only the label is translated; the number is added afterwards, so the label needs no entry for
// each version.
std::u16string SPartBottom::VersionText() { return Tr(u"版本号：v") + kVersionShown; }

// Without a config there is no latest version to compare, and the button stays hidden. When the
// client info is absent or its version is empty, the built-in 203 stands in as the current
// version.
bool SPartBottom::ShouldShowUpdate() {
  CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
  IUserSvcConfig* config = mgr->GetConfig();
  if (!config) return false;
  IUserSvcClientInfo* client = mgr->GetClientInfo();
  std::u16string current = client ? client->GetClientVersion() : std::u16string();
  if (current.empty()) current = kVersion;
  return IsNewerVersion(config->GetLatestVersion(), current);
}

void SPartBottom::OnInit() {
  if (adEnabled_) SetUpAdvertising();
  btnWeb_ = FindWidget<kit::SWindow>(W.btn_web);
  btnCustomer_ = FindWidget<kit::SWindow>(W.btn_customer);
  btnUpdate_ = FindWidget<kit::SWindow>(W.btn_update);
  version_ = FindWidget<kit::SWindow>(W.version);
  // The handlers capture this, so the part has to outlive the events of its buttons. A widget the
  // layout lacks is skipped.
  if (btnWeb_) btnWeb_->subscribeEvent(kit::EVT_CMD, [this](kit::EventArgs*) { return OpenProductPage(Host()), true; });
  if (btnCustomer_) btnCustomer_->subscribeEvent(kit::EVT_CMD, [this](kit::EventArgs*) { return OnLinkClick(); });
  if (btnUpdate_) btnUpdate_->subscribeEvent(kit::EVT_CMD, [this](kit::EventArgs*) { return OnUpdateClick(); });
  if (version_) version_->SetWindowText(VersionText());
  if (btnUpdate_) btnUpdate_->SetVisible(ShouldShowUpdate(), true);
}

void SPartBottom::SetUpAdvertising() {
  adView_ = FindWidget<SWkeWebkit>(W.ui_ad);
  if (adView_) {
    // The view's visibility follows the load result, so a page that failed to load leaves no empty
    // frame behind.
    adView_->subscribeEvent(kit::EVT_WKE_NOTIFY, [this](kit::EventArgs* evt) {
      const int code = static_cast<kit::EventWkeNotify*>(evt)->nCode;
      if (code == kit::kWkeNotifyLoaded) adView_->SetVisible(true, true);
      else if (code == kit::kWkeNotifyLoadFailed) adView_->SetVisible(false, true);
      return true;
    });
    IUserSvcConfig* config = CUserSvcMgr::GetInstance()->GetConfig();
    IUserSvcUrl* service = CUserSvcMgr::GetInstance()->GetUrlService();
    // All three are needed for an address; otherwise the view is hidden and its URL is never set,
    // which OnCopyData relies on to skip it.
    if (config && service && config->IsAdPageEnabled()) {
      CjJsonCpp params;
      params.SetValue(u"theme", GetThemeName());
      params.SetValue(u"dev", u"soui");
      const std::u16string base = LoadProductPages(ProductSettingsPath()).ad_service_url;
      adView_->SetAttribute(u"url", service->BuildUrl(params.ToJsonWString(), u"Index/Ad/newClientAd?", base));
    } else {
      adView_->SetVisible(false, true);
    }
  }
  // Done without a view too: the hook then holds null, and a status it sends finds no page in
  // OnCopyData. The binding comes last, so the hook already knows its host and this part when a
  // click arrives.
  hook_->SetAdView(adView_);
  hook_->SetHostHwnd(Host());
  hook_->SetAdvertiseUI(this);
  hook_->BindAdClick();
}

bool SPartBottom::OnLinkClick() {
  if (IUserSvcUrl* service = CUserSvcMgr::GetInstance()->GetUrlService()) {
    service->OpenPage(kTitle, u"pc_button", 0, CUserSvcMgr::GetInstance()->GetProductValues().app_service_url);
  }
  return true;
}

bool SPartBottom::OnUpdateClick() {
  // The caption part turns it into the manual update check.
  ::PostMessageW(Host(), WM_COMMAND, 4, 0);
  return true;
}

void SPartBottom::OnAdClicked(CBLLAdvertiseUI* hook) {
  IUserSvcUserInfo* user = CUserSvcMgr::GetInstance()->GetUserInfo();
  IBLLAdvertiseMgr* manager = hook ? hook->GetManager() : nullptr;
  // With no user info an empty id is passed, so the manager is told of that too and not left with
  // the id of an earlier click.
  if (manager) manager->SetUserId(user ? user->GetUserId() : std::u16string());
}

void SPartBottom::OnCopyData(WPARAM wp, LPARAM lp) {
  CopyDataRecord record;
  // Records with another id are left unmarked, so other receivers can still take them.
  if (!ReceiveCopyData(wp, lp, record) || record.id != kCopyDataAdvertScript) return;
  const WkeApi* api = GetWkeApi();
  // Only into the advertising page itself: a view that was given no page
  // has nothing to run a status in.
  if (adView_ && !adView_->GetUrl().empty() && adView_->GetWebView() && api)
    api->wkeRunJSW(adView_->GetWebView(), record.script.c_str());
  // Marked handled even when there was no page to run the script in, since the record was meant
  // for this part.
  SetMsgHandled(TRUE);
}

SPartBottomOvs::SPartBottomOvs(kit::SHostWnd* owner, kit::SWindow* part) : SPartBottom(owner, part) {
  // The base constructor has already made the hook, but OnInit runs later and reads the flag then,
  // so clearing it here is early enough.
  adEnabled_ = false;
}

std::u16string SPartBottomOvs::CustomerServiceUrl() {
  IUserSvcConfig* config = CUserSvcMgr::GetInstance()->GetConfig();
  std::u16string url = config ? config->GetValue(u"kfurl") : std::u16string();
  // A web address from the config wins; anything else, including an empty value, falls back to the
  // chat page built from the product settings.
  if (IsWebUrl(url)) return url;
  const ProductPages pages = LoadProductPages(ProductSettingsPath());
  // The chat page takes no visitor without its key.
  if (pages.chat_key.empty()) return {};
  return pages.chat_url + u"?k=" + pages.chat_key + u"&wp=1&robotShuntSwitch=1&robotId=3437939";
}

bool SPartBottomOvs::OnLinkClick() {
  const std::u16string url = CustomerServiceUrl();
  // An empty address means the chat key is not set: the click is only traced, and still counts as
  // handled.
  if (url.empty()) DebugOutputLine(u"zavro: no %s, the chat page is not opened", kChatKeySetting);
  else OpenUrlOrDefault(Host(), url, u"");
  return true;
}
