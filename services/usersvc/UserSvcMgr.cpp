/*
 * Owns the module loader and reaches every sub-interface through Export, which gives null when
 * there is no module. StartForCaption runs Init first, then sets the window and address, takes the
 * start-up decision and, if allowed, starts the reporter. The instance and the flag that Init has
 * run are process-wide and unguarded, so calls need to stay on one thread while the instance is
 * made or released.
 */
#include "services/usersvc/UserSvcMgr.h"

#include "foundation/trace/DebugTrace.h"
#include "services/product/ProductSettings.h"

namespace {

CUserSvcMgr* g_instance = nullptr;
// Kept outside the instance, so Init stays used up even after ReleaseInstance and a new
// GetInstance; ResetForTesting clears it.
bool g_initialized = false;

std::u16string& ModulePathForTesting() {
  static std::u16string* path = new std::u16string;
  return *path;
}

}  // namespace

CUserSvcMgr* CUserSvcMgr::GetInstance() {
  if (!g_instance) g_instance = new CUserSvcMgr;
  return g_instance;
}

CUserSvcMgr* CUserSvcMgr::GetExistingInstance() { return g_instance; }

void CUserSvcMgr::ReleaseInstance() {
  delete g_instance;
  g_instance = nullptr;
}

void CUserSvcMgr::SetModulePathForTesting(const std::u16string& path) { ModulePathForTesting() = path; }

void CUserSvcMgr::ResetForTesting() {
  ReleaseInstance();
  g_initialized = false;
}

CUserSvcMgr::CUserSvcMgr() {
  const std::u16string& path = ModulePathForTesting();
  loader_ = path.empty() ? std::make_unique<CUserSvcDll>() : std::make_unique<CUserSvcDll>(path);
  // An unloaded loader is dropped, so a null loader_ is the one sign of a missing module that the
  // other methods test.
  if (!loader_->IsLoaded()) loader_.reset();
}

CUserSvcMgr::~CUserSvcMgr() {
  if (!loader_) return;
  // The reporter belongs to the module, so it is stopped while the module is still loaded.
  if (IUserSvcReporter* reporter = GetReporter()) reporter->Stop();
  loader_->Unload();
}

IUserSvcExport* CUserSvcMgr::Export() { return loader_ ? loader_->GetExport() : nullptr; }

bool CUserSvcMgr::Init(const UserSvcProductValues& values) {
  if (g_initialized) return false;
  // Set before the export is checked, so a call that finds no interface also uses up the single
  // run.
  g_initialized = true;
  values_ = values;
  // The stored copy drops the path; the module gets it below from the caller's values.
  values_.settings_path.clear();

  IUserSvcExport* exported = Export();
  if (!exported) return false;
  // These calls are made even when the secret is missing; only Initialize depends on it.
  exported->PreInit();
  exported->SetSettingsFile(values.settings_path);
  if (IUserSvcConfig* config = exported->GetConfig()) config->SetProductPageUrl(values.product_page_url);
  // The service signs with the secret: without it, it is not initialised.
  if (values.product_secret.empty()) {
    DebugOutputLine(u"zavro: no %s, the account service is not initialised", kProductSecretSetting);
    // True here means the values were taken, not that Initialize ran.
    return true;
  }
  exported->Initialize(values.version, values.channel, values.product_id, values.product_secret,
                       values.app_service_url, 0, u"");
  return true;
}

bool CUserSvcMgr::StartForCaption(HWND host, const UserSvcProductValues& values) {
  UserSvcProductValues first_fourteen = values;
  // Cleared in a copy, so the caller's values stay whole. The spare values must not be empty,
  // since back() needs an element.
  first_fourteen.spare.back().clear();
  // The result is ignored on purpose of flow: on a repeated call Init does nothing, but the
  // window, address and reporter steps below still run.
  Init(first_fourteen);

  IUserSvcExport* exported = Export();
  if (!exported) return false;
  exported->SetHostWindow(host);
  exported->SetWebManagerUrl(values.web_manager_url, 0);

  IUserSvcConfig* config = exported->GetConfig();
  IUserSvcUrl* url = exported->GetUrlService();
  // The URL service supplies the value that the configuration judges; if either is missing the
  // decision is false.
  bool decision = config && url && config->GetStartupDecision(url->GetStartupValue(0));

  if (config && config->GetReportSwitch() == u"1") {
    IUserSvcReporter* reporter = exported->GetReporter();
    // The reports are signed with the service key: without it none go.
    if (values.service_key.empty()) {
      DebugOutputLine(u"zavro: no %s, usage reports are not sent", kServiceKeySetting);
    } else if (reporter) {
      // Both keys are handed over before Start, so the reporter has them when it begins; the mode
      // follows afterwards.
      reporter->SetProductKey(values.product_key);
      reporter->SetServiceKey(values.service_key);
      reporter->Start();
      reporter->SetMode(0);
    }
  }
  // Taken before the reporter is touched, so a missing key or reporter does not change it.
  return decision;
}

IUserSvcUrl* CUserSvcMgr::GetUrlService() {
  IUserSvcExport* exported = Export();
  return exported ? exported->GetUrlService() : nullptr;
}

IUserSvcConfig* CUserSvcMgr::GetConfig() {
  IUserSvcExport* exported = Export();
  return exported ? exported->GetConfig() : nullptr;
}

IUserSvcClientInfo* CUserSvcMgr::GetClientInfo() {
  IUserSvcExport* exported = Export();
  return exported ? exported->GetClientInfo() : nullptr;
}

IUserSvcUserInfo* CUserSvcMgr::GetUserInfo() {
  IUserSvcExport* exported = Export();
  return exported ? exported->GetUserInfo() : nullptr;
}

IUserSvcReporter* CUserSvcMgr::GetReporter() {
  IUserSvcExport* exported = Export();
  return exported ? exported->GetReporter() : nullptr;
}
