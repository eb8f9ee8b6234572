// SDlgWke: the modal dialog that shows one page of the maker's web service
// in a web view, chosen by its kind (5 about, 10 feedback, others by the URL
// set). While the page loads a small loading panel shows; a loaded page
// gives the dialog its content size; a failed one shows the error panel
// with "刷新" and "联系客服". Pages answer through the script functions
// bound in the engine (message 1157 carries their result).
#pragma once

#include <string>

#include "controls/dialogs/SDlgBase.h"
#include "platform/modules/include/WkeInterfaces.h"

class SWkeWebkit;

// A page's result to its web dialog (wParam).
constexpr UINT kMsgWebPageResult = 1157;

class SDlgWke : public SDlgBase {
 public:
  SDlgWke();
  ~SDlgWke() override;

  void SetDlgKind(int kind) { kind_ = kind; }
  int GetDlgKind() const { return kind_; }
  wkeWebView GetWebView() const;
  const std::u16string& GetUrl() const { return url_; }
  void SetUrl(const std::u16string& url) { url_ = url; }
  bool IsCloseAllowed() const { return closeAllowed_; }
  void SetCloseAllowed(bool allowed) { closeAllowed_ = allowed; }
  int GetLoadState() const { return loadState_; }
  bool IsLoadingShown() const { return loadingShown_; }
  bool IsErrorShown() const;
  SWkeWebkit* GetWebViewElement() const { return web_; }

  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

  // The open web dialog whose web view is view, or null (the script
  // functions act only on views of web dialogs).
  static SDlgWke* FromWebView(wkeWebView view);
  // The size of a kind before scaling (400 x 400 for kinds without one).
  static SIZE KindSize(int kind);
  // The about page's address from the account service's URL service.
  static std::u16string AboutPageUrl();

 private:
  void OnInitDialog();
  void OnLoadResult(int result);
  void OnPageResult(int result);
  void OnClose();
  void OnReload();
  void OnCustomerService();
  void LoadKind(int kind);

  void ShowCorner(int radius);
  void ShowCaption(bool shown);
  void ShowLoading(bool shown);
  void ShowError(bool shown);
  RECT RootMargins();
  void MoveAndSize(int width, int height);
  void CenterOnOwner();

  kit::SWindow* root_ = nullptr;
  kit::SWindow* error_ = nullptr;
  kit::SWindow* caption_ = nullptr;
  kit::SWindow* loading_ = nullptr;
  SWkeWebkit* web_ = nullptr;
  kit::SWindow* title_ = nullptr;
  bool initialised_ = false;
  std::u16string url_;
  int kind_ = 1;
  int loadState_ = -9999;
  bool closeAllowed_ = true;
  bool loadingShown_ = false;
};
