/*
 * Tells the application's window factory which element classes it can create, passing each one as
 * a template argument. RegisterProgramControls is the entry for the program's set and pulls in the
 * kit's set through RegisterKitElementClasses, so one call covers both. Classes that are looked up
 * by name, such as the list class a combo box's style names, have to be registered before that
 * lookup.
 */
#include "controls/widgets/Registration.h"

#include "controls/parts/SCaptionEx.h"
#include "controls/parts/SCtrlPart.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/widgets/HeaderCtrls.h"
#include "controls/widgets/SCtrlEditEx.h"
#include "controls/widgets/SCtrlIConEx.h"
#include "controls/widgets/SComboBoxEx.h"
#include "controls/widgets/SImageWndEx.h"
#include "controls/widgets/SMCListViewEx.h"
#include "controls/widgets/SShellNotifyIcon.h"
#include "controls/widgets/SStarsRating.h"
#include "controls/widgets/SWitchControl.h"
#include "platform/kit/SSliderBar.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SEdit.h"
#include "platform/kit/SIconWnd.h"
#include "platform/kit/SListBox.h"
#include "platform/kit/SGifPlayer.h"
#include "platform/kit/SListView.h"
#include "platform/kit/SPanel.h"

void RegisterKitElementClasses(kit::SApplication& app) {
  app.RegisterWindowClass<kit::SPanel>();
  app.RegisterWindowClass<kit::SScrollView>();
  app.RegisterWindowClass<kit::SHeaderCtrl>();
  app.RegisterWindowClass<kit::SListView>();
  app.RegisterWindowClass<kit::SSliderBar>();
  app.RegisterWindowClass<kit::SEdit>();
  app.RegisterWindowClass<kit::SIconWnd>();
  app.RegisterWindowClass<kit::SListBox>();
  app.RegisterWindowClass<kit::SGifPlayer>();
}

void RegisterProgramControls(kit::SApplication& app) {
  // The kit's classes go in first; a separate call to RegisterKitElementClasses as well would
  // register them twice.
  RegisterKitElementClasses(app);
  app.RegisterWindowClass<SMCListViewEx>();
  app.RegisterWindowClass<SHeaderCtrlEx>();
  app.RegisterWindowClass<SCtrlHeaderCtrl>();
  app.RegisterWindowClass<SWitchControl>();
  app.RegisterWindowClass<SStarsRating>();
  app.RegisterWindowClass<SCtrlEditEx>();
  app.RegisterWindowClass<SCtrlIConEx>();
  // SComboBoxEx builds its default list with new, so this entry is for list boxes created by name.
  app.RegisterWindowClass<SListBoxEx>();
  app.RegisterWindowClass<SComboBoxEx>();
  app.RegisterWindowClass<SShellNotifyIcon>();
  app.RegisterWindowClass<SImageWndEx>();
  app.RegisterWindowClass<SCaptionEx>();
  app.RegisterWindowClass<SCtrlPart>();
  app.RegisterWindowClass<SWkeWebkit>();
}
