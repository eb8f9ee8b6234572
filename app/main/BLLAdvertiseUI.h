// CBLLAdvertiseUI: the program's side of the advertising module. It
// registers with the module's manager, runs the module's status scripts in
// the advertising page (through the host window's part routing, copy-data
// id 20002) and hands the page's clicks ("adClick") to the module.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <string>

#include "app/main/BLLAdvertiseMgrLoader.h"
#include "app/main/IBLLAdvertiseUI.h"
#include "platform/modules/include/WkeInterfaces.h"

class SWkeWebkit;

class CBLLAdvertiseUI : public IBLLAdvertiseMgrInterface {
 public:
  // Loads the module (which may end the process) and registers.
  CBLLAdvertiseUI();
  explicit CBLLAdvertiseUI(SWkeWebkit* view);
  ~CBLLAdvertiseUI() override;
  CBLLAdvertiseUI(const CBLLAdvertiseUI&) = delete;
  CBLLAdvertiseUI& operator=(const CBLLAdvertiseUI&) = delete;

  void SetAdView(SWkeWebkit* view) { view_ = view; }
  SWkeWebkit* GetAdView() const { return view_; }
  void SetHostHwnd(HWND host) { host_ = host; }
  HWND GetHostHwnd() const { return host_; }
  void SetAdvertiseUI(IBLLAdvertiseUI* ui) { ui_ = ui; }
  IBLLAdvertiseMgr* GetManager() const { return manager_; }

  // Sends "adStatus('<text>')" to the host window.
  void RunAdStatus(const std::u16string& text) override;
  // Binds the page function adClick(a, b, c) to OnAdClick; true.
  bool BindAdClick() override;

  // The status script for text: the text as the content of a single-quoted
  // script string, every quote, backslash, control character, U+2028 and
  // U+2029 escaped, so no text can end the string or the statement.
  static std::u16string AdStatusScript(const std::u16string& text);

 private:
  static jsValue WINAPI OnAdClick(jsExecState es, void* param);

  CBLLAdvertiseMgrLoader loader_;  // first: made before the manager is asked
  SWkeWebkit* view_ = nullptr;
  HWND host_ = nullptr;
  IBLLAdvertiseUI* ui_ = nullptr;
  IBLLAdvertiseMgr* manager_ = nullptr;
};
