/*
 * Registers the program's window classes and one skin class with the application in a single run
 * of calls. The web engine's start comes in as a callback, so the caller decides how the engine
 * starts while this code fixes when it does.
 */
#include "app/startup/ProgramClasses.h"

#include "controls/parts/SCaptionEx.h"
#include "controls/parts/SCtrlPart.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/widgets/HeaderCtrls.h"
#include "controls/widgets/SComboBoxEx.h"
#include "controls/widgets/SCtrlIConEx.h"
#include "controls/widgets/SImageWndEx.h"
#include "controls/widgets/SMCListViewEx.h"
#include "controls/widgets/SShellNotifyIcon.h"
#include "controls/widgets/SStarsRating.h"
#include "controls/widgets/SWitchControl.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SGifPlayer.h"

void RegisterProgramClasses(kit::SApplication& app, const std::function<void()>& start_web_engine) {
  app.RegisterWindowClass<SMCListViewEx>();
  app.RegisterWindowClass<SHeaderCtrlEx>();
  app.RegisterWindowClass<SCtrlPart>();
  app.RegisterWindowClass<SCaptionEx>();
  app.RegisterWindowClass<SCtrlHeaderCtrl>();
  app.RegisterWindowClass<SComboBoxEx>();
  app.RegisterWindowClass<SListBoxEx>();
  app.RegisterWindowClass<SWitchControl>();
  // Calling an empty std::function throws, hence the test. With no callback the engine step is
  // skipped and SWkeWebkit is still registered.
  if (start_web_engine) start_web_engine();
  app.RegisterWindowClass<SWkeWebkit>();
  app.RegisterWindowClass<SShellNotifyIcon>();
  app.RegisterWindowClass<SImageWndEx>();
  app.RegisterWindowClass<SCtrlIConEx>();
  app.RegisterWindowClass<kit::SGifPlayer>();
  app.RegisterSkinClass<kit::SSkinGif>();
  app.RegisterWindowClass<SStarsRating>();
}
