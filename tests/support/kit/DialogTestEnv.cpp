#include "tests/support/kit/DialogTestEnv.h"

#include "controls/helpers/ProgramNamedIds.h"
#include "controls/themes/SThemeResources.h"
#include "controls/tooltips/ToolTipFactory.h"
#include "controls/widgets/Registration.h"
#include "tests/support/kit/KitTestEnv.h"

namespace dialogtest {

kit::SApplication& App() {
  static kit::SApplication* app = [] {
    kit::SApplication& a = kittest::App();
    InitProgramNamedIds(a);
    RegisterProgramControls(a);
    a.SetToolTipFactory(new ToolTipFactory());  // lives as long as the process
    // The global skins, styles and theme styles, as start-up loads them.
    (new SThemeResources())->Load(GetModuleHandleW(nullptr));
    return &a;
  }();
  return *app;
}

}  // namespace dialogtest
