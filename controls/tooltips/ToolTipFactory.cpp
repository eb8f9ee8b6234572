/*
 * Makes one SMgrTooltip for a host window and deletes it again, returning null for the default
 * tooltip windows.
 */
#include "controls/tooltips/ToolTipFactory.h"

#include <string>

#include "controls/tooltips/SMgrTooltip.h"
#include "controls/tooltips/STooltipCmn.h"

kit::IToolTip* ToolTipFactory::CreateToolTip(HWND host) {
  // The title is set only after creation, so until then this flag alone identifies the window.
  if (STooltipCmn::IsCreatingDefault()) return nullptr;
  char16_t title[261] = {};
  if (host) GetWindowTextW(host, title, 261);
  if (std::u16string(title) == kDefaultTooltipTitle) return nullptr;
  return new SMgrTooltip();
}

void ToolTipFactory::DestroyToolTip(kit::IToolTip* tip) {
  if (auto* mgr = dynamic_cast<SMgrTooltip*>(tip)) delete mgr;
}
