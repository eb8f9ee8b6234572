#include "app/startup/AppStartup.h"

#include <ole2.h>

#include "app/channel/StartupAnimPipe.h"
#include "app/main/MainDlg.h"
#include "app/main/TipPrompt.h"
#include "app/startup/ProgramWiring.h"
#include "app/startup/AppSelfCheck.h"
#include "app/startup/ProgramClasses.h"
#include "app/startup/SrvProduct.h"
#include "app/tray/SDlgFlow.h"
#include "controls/helpers/ProgramNamedIds.h"
#include "controls/helpers/UrlOpen.h"
#include "controls/themes/ThemeName.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/widgets/Registration.h"
#include "foundation/base/ParallelTasks.h"
#include "foundation/dispatch/MainThreadDispatcher.h"
#include "foundation/jobs/RunnableManager.h"
#include "foundation/system/SysInfo.h"
#include "foundation/trace/DebugTrace.h"
#include "foundation/window/SingleExe.h"
#include "services/modules/ModuleFile.h"
#include "services/product/ProductSettings.h"
#include "services/usersvc/UserSvcMgr.h"

namespace {

// Made before wWinMain; never destroyed by a static destructor (its mutex
// handle is closed by tear-down while Wine still takes calls).
CSingleExe* const g_singleExe = new CSingleExe;

AppStartup::StepObserver& Observer() {
  static auto* observer = new AppStartup::StepObserver;
  return *observer;
}

void Step(std::u16string_view step) {
  DebugOutputLine(u"zavro: %s", step);
  if (Observer()) Observer()(step);
}

constexpr char16_t kImgDecoderName[] = u"imgdecoder-gdip";
constexpr int kDefUnitDp = 1;

}  // namespace

CSingleExe& GetSingleExe() { return *g_singleExe; }

ProductSettings LoadProgramProductSettings() {
  ProductSettings settings = LoadProductSettings(ProductSettingsPath());
  // A missing secret skips only the calls that need it; the trace names the
  // setting, never a value.
  for (const std::u16string& name : settings.missing_secrets)
    DebugOutputLine(u"zavro: product setting missing: %s", name);
  return settings;
}

UserSvcProductValues MakeProductValues(const ProductSettings& settings) {
  UserSvcProductValues values = settings.service;
  values.settings_path = GetSrvProduct()->GetConfigPath();
  return values;
}

AppStartup::StepObserver AppStartup::SetStepObserver(StepObserver observer) {
  StepObserver old = std::move(Observer());
  Observer() = std::move(observer);
  return old;
}

AppStartup::AppStartup(HINSTANCE instance) : instance_(instance) {}

AppStartup::~AppStartup() {
  if (setUp_) TearDown(0);
}

int AppStartup::Run() {
  SetUp();
  return TearDown(RunInstance());
}

void AppStartup::SetUp() {
  if (setUp_) return;
  setUp_ = true;
  const ProductSettings settings = LoadProgramProductSettings();
  const UserSvcProductValues values = MakeProductValues(settings);
  const std::u16string pageUrl = values.product_page_url;
  SetProductPageUrlSource([pageUrl] { return pageUrl; });
  CUserSvcMgr::GetInstance()->Init(values);
  Step(u"account service");

  dumpGuard_ = std::make_unique<CDumpGuardDll>();
  dumpUpload_ = std::make_unique<CBLLDumpCatchUpload>(settings.log_host, CSysInfo::GetSysName());
  dumpGuard_->RegisterObserver(dumpUpload_.get());
  Step(u"crash catcher");

  oleInitialized_ = SUCCEEDED(OleInitialize(nullptr));
  Step(u"ole");
  SetUpKit();
  SetUpResources();
}

void AppStartup::SetUpKit() {
  loader_ = std::make_unique<ComponentLoader>(kImgDecoderName);
  // The program's folder is the current one: relative module and file names
  // the kit uses resolve there.
  SetCurrentDirectoryW(ProgramFolderPath(u"").c_str());
  tipFactory_ = new ToolTipFactory;
  renderFactory_ = loader_->CreateRenderFactory(u"render-skia.dll");
  imgDecoder_ = loader_->CreateImgDecoderFactory(loader_->GetImgDecoderName() + u".dll");
  if (renderFactory_) renderFactory_->SetImgDecoderFactory(imgDecoder_.get());
  Step(u"component loader");

  app_ = std::make_unique<kit::SApplication>(renderFactory_.get(), instance_, kHostClassName);
  app_->SetDefUnit(kDefUnitDp);
  RegisterKitElementClasses(*app_);
  // Before any window: without the engine the program runs on with empty
  // web views.
  RegisterProgramClasses(*app_, [] { InitWebEngine(); });
  app_->SetToolTipFactory(tipFactory_);
  Step(u"application");
}

void AppStartup::SetUpResources() {
  sysResProvider_.reset(kit::CreateResProvider(kit::kResProviderPE));
  if (sysResProvider_) {
    sysResProvider_->Init(instance_);
    app_->SetSystemNamedResource(sysResProvider_.get());
  }
  appResProvider_.reset(kit::CreateResProvider(kit::kResProviderPE));
  InitProgramNamedIds(*app_);
  if (appResProvider_) {
    appResProvider_->Init(instance_);
    app_->AddResProvider(appResProvider_.get(), u"uidef:xml_init");
  }
  Step(u"resources");

  translator_ = loader_->CreateTranslator(u"translator.dll");
  if (translator_) app_->SetTranslator(translator_.get());
  Step(u"translator");

  SetThemeName(u"default");
  theme_ = std::make_unique<SThemeResources>();
  theme_->Load(instance_);
  Step(u"theme");
}

int AppStartup::RunInstance() {
  CSingleExe& guard = GetSingleExe();
  guard.SetMutexName(kInstanceMutexName);
  guard.SetWndClass(kHostClassName);
  guard.SetWndTitle(kProgramTitle);
  guard.SetTimeout(3000);
  if (!guard.Check()) {
    Step(u"second instance");
    return 0;
  }
  CBLLAppSelfCheck check;
  if (!check.Check()) {
    Step(u"incomplete");
    ShowIncompleteTip();
    return 0;
  }
  CMainDlg* main = GetMainDlg(MakeProgramWiring());
  // The conversions' threads come up in the background while the user picks
  // files, so the first conversion does not wait for them.
  StartParallelWorkers();
  Step(u"main window");
  return app_->Run(main ? main->m_hWnd : nullptr);
}

void AppStartup::ShowIncompleteTip() {
  TipPromptText tip;
  tip.title = kProgramTitle;
  tip.line1 = u"检测到程序不完整，请重新下载安装！";
  tip.okText = u"下载软件";
  tip.noText = u"取消";
  if (ShowTipPrompt(nullptr, tip) == kAnswerOk) OpenProductPage(GetDesktopWindow());
}

void AppStartup::StopJobsAndHelpers() {
  // Jobs write into contexts the pages own and post to the main window, so
  // they stop while both still exist: queued ones are dropped, running ones
  // asked to stop and waited for.
  if (RunnableManager* manager = FindRunnableManager()) {
    manager->CancelAll();
    manager->Shutdown();
  }
  Step(u"jobs stopped");
  ShutdownMainThreadDispatcher();
  Step(u"dispatcher");
  GetSingleExe().Uninit();
  Step(u"instance guard");
}

int AppStartup::TearDown(int code) {
  if (!setUp_) return code;
  setUp_ = false;
  StopJobsAndHelpers();
  if (DeleteMainDlg()) Step(u"main window deleted");
  // Both are kit windows or write to one: they go while the kit is up.
  DestroyFlowDlg();
  CStartupAnimPipe::DestroyInstance();
  CUserSvcMgr::ReleaseInstance();
  Step(u"account service released");
  if (theme_) theme_->Release();
  theme_.reset();
  Step(u"theme released");
  app_.reset();
  Step(u"application deleted");
  translator_.reset();
  appResProvider_.reset();
  sysResProvider_.reset();
  Step(u"translator and resources released");
  ShutdownWebEngine();
  if (tipFactory_) tipFactory_->Release();
  tipFactory_ = nullptr;
  renderFactory_.reset();
  imgDecoder_.reset();
  loader_.reset();
  Step(u"factories and loader released");
  if (oleInitialized_) OleUninitialize();
  oleInitialized_ = false;
  Step(u"ole uninitialized");
  // The catcher keeps no pointer to an uploader that is gone.
  if (dumpGuard_ && dumpGuard_->GetExportInterface() && dumpUpload_) {
    if (IDumpCatchManager* manager = dumpGuard_->GetExportInterface()->GetCatchManager())
      manager->RemoveObserver(dumpUpload_.get());
  }
  dumpUpload_.reset();
  dumpGuard_.reset();
  Step(u"crash catcher released");
  return code;
}
