// What both window bases (SDlgBase, SDlgBaseWnd) add to a kit host window:
// a style pool of their own from the layout's themeStyle node, the tooltip
// manager in place of the kit's tooltip, the part windows that receive
// forwarded messages, and the fit to a changed display.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/Styles.h"

class SMgrTooltip;

class SDlgHostSupport {
 public:
  explicit SDlgHostSupport(kit::SHostWnd& host);
  // Takes the style pool out of the application's manager.
  ~SDlgHostSupport();
  SDlgHostSupport(const SDlgHostSupport&) = delete;
  SDlgHostSupport& operator=(const SDlgHostSupport&) = delete;

  // The handling both bases share around the kit's own map and the DPI
  // handler's: the tooltip manager on WM_CREATE and WM_DESTROY, the display
  // fit, forwarding to the parts, then the kit, then (dp layouts) the DPI.
  BOOL ProcessMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, const std::function<BOOL()>& kitMap,
                      const std::function<BOOL()>& dpiMap);

  void AddPart(kit::SWindow* part);
  void RemovePart(kit::SWindow* part);
  bool IsPartListEmpty() const { return parts_.empty(); }
  // Sends the message to each part in order until one marks it handled.
  bool ForwardToParts(UINT msg, WPARAM wp, LPARAM lp);
  // Messages the bases forward: commands, timers, our own copy-data records
  // and application messages (registered messages stay with the kit).
  static bool IsForwarded(UINT msg, LPARAM lp);

  // The current theme's style of the layout's themeStyle node, registered
  // with the application while it holds classes.
  void LoadThemeStyle(pugi::xml_node layout);
  const kit::SStylePoolPtr& GetStylePool() const { return pool_; }

  bool tooltipOption = true;
  // After the kit's WM_CREATE: the kit's tooltip goes back to the factory
  // and a tooltip manager takes its place.
  void InstallTooltipManager();
  // On WM_DESTROY, before the kit's handling.
  void RemoveTooltipManager();
  SMgrTooltip* GetMgrTooltip() const;

  // WM_DISPLAYCHANGE: a window lower than the layout's minimum is resized
  // to fit the new screen.
  void FitToDisplay(LPARAM lp);

 private:
  kit::SHostWnd& host_;
  kit::SStylePoolPtr pool_;
  struct Part {
    kit::SWindow* window;
    kit::SWND swnd;
  };
  std::vector<Part> parts_;
  SMgrTooltip* mgr_ = nullptr;
};
