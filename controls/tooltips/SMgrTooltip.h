// The tooltip of every host window: routes the tip of each element to the
// tooltip window attached to its id, else to the manager's own default
// window (an STooltipCmn it creates and destroys). Element id 0 is never
// mapped, so nothing can replace or free the default.
#pragma once

#include <map>

#include "platform/kit/SWindow.h"
#include "platform/kit/ToolTip.h"

class STooltipCmn;

class SMgrTooltip : public kit::IToolTip {
 public:
  SMgrTooltip();
  ~SMgrTooltip() override;
  SMgrTooltip(const SMgrTooltip&) = delete;
  SMgrTooltip& operator=(const SMgrTooltip&) = delete;

  // Maps the element's id (and, recursive, every descendant's, depth first)
  // to tip; elements with id 0 are skipped.
  void AttachTooltip(kit::SWindow* element, kit::IToolTip* tip, bool recursive);
  // The tooltip mapped before (null when none); id 0 is refused.
  kit::IToolTip* SetTooltip(unsigned id, kit::IToolTip* tip);
  void RemoveTooltip(unsigned id);
  kit::IToolTip* GetTooltip(unsigned id) const;
  STooltipCmn* GetDefaultTooltip() const { return default_; }

  BOOL PreTranslateMessage(MSG* msg) override;
  void UpdateTip(kit::SWND owner, const kit::CRect& rc, const std::u16string& text, int scale) override;
  void ClearTip() override;
  void RelayEvent(const MSG* msg) override;

 private:
  template <typename F>
  void ForEach(F f);

  STooltipCmn* default_ = nullptr;  // outside the map
  std::map<unsigned, kit::IToolTip*> tips_;
};
