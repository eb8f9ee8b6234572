/*
 * Sets up the kit application on the first call, with named ids and a tooltip factory, and returns
 * that same instance to later callers.
 */
#include "tests/controls/dialogs/DialogTestEnv.h"

#include "app/names/WidgetNames.h"
#include "controls/tooltips/ToolTipFactory.h"
#include "tests/support/kit/KitTestEnv.h"

namespace dialogtest {

kit::SApplication& App() {
  static kit::SApplication* app = [] {
    kit::SApplication& a = kittest::App();
    names::InitNamedIds(a);
    a.SetToolTipFactory(new ToolTipFactory());  // lives as long as the process
    return &a;
  }();
  return *app;
}

}  // namespace dialogtest
