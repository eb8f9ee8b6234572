#include "app/startup/ProgramClasses.h"

#include "controls/parts/SCaptionEx.h"
#include "controls/parts/SCtrlPart.h"
#include "controls/widgets/HeaderCtrls.h"
#include "controls/widgets/SComboBoxEx.h"
#include "controls/widgets/SCtrlIConEx.h"
#include "controls/widgets/SImageWndEx.h"
#include "controls/widgets/SMCListViewEx.h"
#include "controls/widgets/SStarsRating.h"
#include "controls/widgets/SWitchControl.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SGifPlayer.h"

namespace {

// Holds the tray element's place: invisible, takes no room, does nothing.
class TrayIconStandIn : public kit::SWindow {
  KIT_CLASS_NAME(TrayIconStandIn, kit::SWindow, u"shellnotifyicon")
 public:
  TrayIconStandIn() { SetVisible(false, false); }
};

}  // namespace

void RegisterProgramClasses(kit::SApplication& app) {
  app.RegisterWindowClass<SMCListViewEx>();
  app.RegisterWindowClass<SHeaderCtrlEx>();
  app.RegisterWindowClass<SCtrlPart>();
  app.RegisterWindowClass<SCaptionEx>();
  app.RegisterWindowClass<SCtrlHeaderCtrl>();
  app.RegisterWindowClass<SComboBoxEx>();
  app.RegisterWindowClass<SListBoxEx>();
  app.RegisterWindowClass<SWitchControl>();
  // InitWebEngine and SWkeWebkit "wkeWebkit" come with the web view.
  app.RegisterWindowClass<TrayIconStandIn>();
  app.RegisterWindowClass<SImageWndEx>();
  app.RegisterWindowClass<SCtrlIConEx>();
  app.RegisterWindowClass<kit::SGifPlayer>();
  app.RegisterSkinClass<kit::SSkinGif>();
  app.RegisterWindowClass<SStarsRating>();
}
