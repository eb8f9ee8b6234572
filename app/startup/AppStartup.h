// The program's start-up and tear-down: everything wWinMain does, in its
// fixed order, on the user-interface thread. Set-up brings up the account
// service, the crash catcher, OLE and the window kit; the single-instance
// guard and the data-folder check decide whether the main window runs;
// tear-down stops the jobs and the process-wide helpers while the windows
// they write to still exist, then takes the rest down in reverse.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/startup/ComponentLoader.h"
#include "controls/tooltips/ToolTipFactory.h"
#include "controls/themes/SThemeResources.h"
#include "platform/kit/ResProvider.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/ToolTip.h"
#include "services/crash/BLLDumpCatchUpload.h"
#include "services/crash/DumpGuardDll.h"
#include "services/usersvc/UserSvcProductValues.h"

class CSingleExe;

constexpr char16_t kProgramTitle[] = u"柏帆VCF转换器";
constexpr char16_t kHostClassName[] = u"MainClsZAVRO";
constexpr char16_t kInstanceMutexName[] = u"MUTEX_ZAVRO";

// The single-instance guard: made before wWinMain, released by tear-down.
CSingleExe& GetSingleExe();

struct ProductSettings;
// The product values (product.ini beside the program over the built-in
// ones); each secret it lacks is named in the trace.
ProductSettings LoadProgramProductSettings();
// The fifteen values handed to the account service: the product values with
// the settings-file path of this machine.
UserSvcProductValues MakeProductValues(const ProductSettings& settings);

class AppStartup {
 public:
  explicit AppStartup(HINSTANCE instance);
  // Tears down whatever is still up.
  ~AppStartup();
  AppStartup(const AppStartup&) = delete;
  AppStartup& operator=(const AppStartup&) = delete;

  // The whole of wWinMain: set-up, the instance guard and the check, the
  // message loop, tear-down. Returns the exit code.
  int Run();

  // Set-up steps 1-15 (everything before the instance guard).
  void SetUp();
  // Steps 16-17: 0 for a second instance or an incomplete data folder,
  // else the message loop's exit code.
  int RunInstance();
  // Stops jobs and helpers, then the ten tear-down steps; returns code.
  int TearDown(int code);

  kit::SApplication* GetApp() const { return app_.get(); }
  bool IsSetUp() const { return setUp_; }

  // Each step's name as it is done (also written to the debugger output,
  // one "zavro: <step>" line each).
  using StepObserver = std::function<void(std::u16string_view step)>;
  static StepObserver SetStepObserver(StepObserver observer);

 private:
  void SetUpKit();
  void SetUpResources();
  void ShowIncompleteTip();
  void StopJobsAndHelpers();

  HINSTANCE instance_;
  bool setUp_ = false;
  std::unique_ptr<CDumpGuardDll> dumpGuard_;
  std::unique_ptr<CBLLDumpCatchUpload> dumpUpload_;
  bool oleInitialized_ = false;
  std::unique_ptr<ComponentLoader> loader_;
  ToolTipFactory* tipFactory_ = nullptr;  // reference counted
  std::unique_ptr<RenderFactory> renderFactory_;
  std::unique_ptr<ImgDecoderFactory> imgDecoder_;
  std::unique_ptr<kit::SApplication> app_;
  std::unique_ptr<kit::IResProvider> sysResProvider_;
  std::unique_ptr<kit::IResProvider> appResProvider_;
  std::unique_ptr<kit::STranslatorMgr> translator_;
  std::unique_ptr<SThemeResources> theme_;
};
