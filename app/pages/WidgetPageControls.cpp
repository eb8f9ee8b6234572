/*
 * Reads widget states by name; a missing page or widget reads as -1, unchecked or off, so callers
 * need no checks of their own.
 */
#include "app/pages/WidgetPageControls.h"

#include "controls/widgets/SWitchControl.h"
#include "platform/kit/SComboBase.h"
#include "platform/kit/SWindow.h"

int WidgetPageControls::GetSelectedIndex(std::u16string_view combo) const {
  // Looked up afresh on each call, so no widget pointer is kept.
  auto* box = page_ ? page_->FindChildByName2<kit::SComboBase>(combo) : nullptr;
  return box ? box->GetCurSel() : -1;
}

bool WidgetPageControls::IsChecked(std::u16string_view checkBox) const {
  kit::SWindow* box = page_ ? page_->FindChildByName(checkBox) : nullptr;
  return box && box->IsChecked();
}

bool WidgetPageControls::GetSwitchState(std::u16string_view name) const {
  auto* sw = page_ ? page_->FindChildByName2<SWitchControl>(name) : nullptr;
  return sw && sw->GetState();
}
