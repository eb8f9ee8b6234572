// SPartBottom: the handler of the main window's bottom bar part
// (part_bottom, "LAYOUT:PART_BOTTOM"): the official-site and customer-
// service links, the advertising page (ui_ad), the update button (shown
// when the service announces a newer version) and the version text. It is
// the advertising hook's UI. SPartBottomOvs is the overseas variant: no
// advertising page, and its customer-service link opens a chat page.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/main/BLLAdvertiseUI.h"
#include "app/main/IBLLAdvertiseUI.h"
#include "controls/parts/ISCtrlPartHandler.h"

class SWkeWebkit;

namespace kit {
class SWindow;
}

class SPartBottom : public ISCtrlPartHandler, public IBLLAdvertiseUI {
 public:
  SPartBottom(kit::SHostWnd* owner, kit::SWindow* part);
  ~SPartBottom() override;

  void OnInit() override;
  void OnCommand(UINT, UINT, HWND) override {}
  LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
  void OnCopyData(WPARAM wp, LPARAM lp) override;
  virtual bool OnLinkClick();
  virtual bool OnUpdateClick();
  void OnAdClicked(CBLLAdvertiseUI* hook) override;

  CBLLAdvertiseUI* GetAdvertiseHook() const { return hook_.get(); }
  SWkeWebkit* GetAdView() const { return adView_; }

  // "版本号：v" (translated) and the version.
  static std::u16string VersionText();
  // Whether the update button shows: a configuration, and its latest version
  // newer (as numbers) than the account module's client version.
  static bool ShouldShowUpdate();

 protected:
  HWND Host() const;
  bool adEnabled_ = true;

 private:
  void SetUpAdvertising();

  kit::SWindow* btnWeb_ = nullptr;
  kit::SWindow* btnCustomer_ = nullptr;
  kit::SWindow* btnUpdate_ = nullptr;
  kit::SWindow* version_ = nullptr;
  SWkeWebkit* adView_ = nullptr;
  std::unique_ptr<CBLLAdvertiseUI> hook_;
};

class SPartBottomOvs : public SPartBottom {
 public:
  SPartBottomOvs(kit::SHostWnd* owner, kit::SWindow* part);
  bool OnLinkClick() override;
  // "kfurl" when it is a web address, else the built-in chat page with the
  // access key of the product settings.
  static std::u16string CustomerServiceUrl();
};
