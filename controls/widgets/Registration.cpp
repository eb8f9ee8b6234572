#include "controls/widgets/Registration.h"

#include "controls/widgets/HeaderCtrls.h"
#include "controls/widgets/SMCListViewEx.h"
#include "controls/widgets/SStarsRating.h"
#include "controls/widgets/SWitchControl.h"
#include "platform/kit/SSliderBar.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SListView.h"
#include "platform/kit/SPanel.h"

void RegisterProgramControls(kit::SApplication& app) {
  app.RegisterWindowClass<kit::SPanel>();
  app.RegisterWindowClass<kit::SScrollView>();
  app.RegisterWindowClass<kit::SHeaderCtrl>();
  app.RegisterWindowClass<kit::SListView>();
  app.RegisterWindowClass<SMCListViewEx>();
  app.RegisterWindowClass<SHeaderCtrlEx>();
  app.RegisterWindowClass<SCtrlHeaderCtrl>();
  app.RegisterWindowClass<kit::SSliderBar>();
  app.RegisterWindowClass<SWitchControl>();
  app.RegisterWindowClass<SStarsRating>();
}
