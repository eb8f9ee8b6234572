// The base of the main window, the tooltip windows and the dialog mask: a
// kit host window with its own theme style pool, a tooltip manager, message
// forwarding to registered part windows, the fit to a changed display and
// the main-thread dispatcher's message 31027.
#pragma once

#include "controls/dialogs/SDlgHostSupport.h"
#include "platform/kit/SDpiHandler.h"
#include "platform/kit/SHostWnd.h"

constexpr UINT kMsgMainThreadTask = 31027;

class SDlgBaseWnd : public kit::SHostWnd, public kit::SDpiHandler<SDlgBaseWnd> {
 public:
  explicit SDlgBaseWnd(const char16_t* layoutId);
  ~SDlgBaseWnd() override;

  BOOL InitFromXml(pugi::xml_node node) override;
  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;

  void AddPart(kit::SWindow* part) { support_.AddPart(part); }
  void RemovePart(kit::SWindow* part) { support_.RemovePart(part); }
  bool IsPartListEmpty() const { return support_.IsPartListEmpty(); }
  SMgrTooltip* GetMgrTooltip() const { return support_.GetMgrTooltip(); }
  const kit::SStylePoolPtr& GetStylePool() const { return support_.GetStylePool(); }

 protected:
  // Subclasses may turn the tooltip manager off before the window exists.
  void SetTooltipOption(bool on) { support_.tooltipOption = on; }

 private:
  SDlgHostSupport support_;
};
