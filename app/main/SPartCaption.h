// SPartCaption: the handler of the main window's title bar part
// (part_caption, "LAYOUTGLOBAL:part_main_caption"). Its OnInit drives the
// start-up sequence that ends with the main window shown: progress to the
// start-up animation over the channel, the account service started for the
// window and, on the start-up step (1154), the silent update check. Then it
// opens the caption menu and carries out its commands. SPartCaptionOvs is
// the overseas variant with a shorter menu.
#pragma once

#include <windows.h>

#include <string>

#include "controls/parts/ISCtrlPartHandler.h"

class SWkeWebkit;
class SImageWndEx;

namespace kit {
class SWindow;
struct EventArgs;
}  // namespace kit

// The start-up step, posted by the caption to its host.
constexpr UINT kMsgCaptionStartupStep = 1154;

// The caption menu's commands (WM_COMMAND, notify code 0).
enum CaptionCommand : UINT {
  kCmdTutorial = 1,
  kCmdOfficialSite = 2,
  kCmdCommunity = 3,
  kCmdCheckUpdate = 4,
  kCmdAbout = 6,
};

class SPartCaption : public ISCtrlPartHandler {
 public:
  SPartCaption(kit::SHostWnd* owner, kit::SWindow* part);
  ~SPartCaption() override;

  void OnInit() override;
  void OnCommand(UINT code, UINT id, HWND control) override;
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnCopyData(WPARAM wp, LPARAM lp) override;
  virtual bool OnMenuButton(kit::EventArgs* evt);

  // The web view copy-data scripts (id 20000) run in; none by default.
  void SetWebView(SWkeWebkit* view) { webView_ = view; }
  const std::u16string& GetMenuResource() const { return menuResource_; }
  bool IsUpdaterStarted() const { return updaterStarted_; }

  // The page addresses the commands open (for the tutorial and community
  // commands: the configuration's value when it is a web address, else the
  // built-in page; the community page wrapped for a signed-in user).
  static std::u16string TutorialUrl();
  static std::u16string CommunityUrl();

 protected:
  std::u16string menuResource_ = u"SMENUEX:menu";

 private:
  HWND Host() const;
  void OnStartupStep();
  void FinishStartup();
  void OnUpdaterStarted();
  bool RunUpdateCheck(bool manual);

  kit::SWindow* part_;
  SImageWndEx* imgHead_ = nullptr;
  kit::SWindow* btnMenu_ = nullptr;
  kit::SWindow* textTitle_ = nullptr;
  SWkeWebkit* webView_ = nullptr;
  bool updaterStarted_ = false;
};

class SPartCaptionOvs : public SPartCaption {
 public:
  SPartCaptionOvs(kit::SHostWnd* owner, kit::SWindow* part);
};
