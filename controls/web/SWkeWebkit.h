// SWkeWebkit ("wkeWebkit"): the element that shows a web page of the engine
// (node.dll) inside a host window. It hands the kit's input to the engine,
// paints the engine's pixels with the element's rounded corners, tells its
// host how loading went (event "on_wkenotify" and message 1158) and stops a
// load that has run for 31 seconds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/kit/SWindow.h"
#include "platform/modules/include/WkeInterfaces.h"

namespace kit {

enum { EVT_WKE_NOTIFY = 32071414 };
inline constexpr char16_t kWkeNotifyEventName[] = u"on_wkenotify";

// Codes of EventWkeNotify.
enum WkeNotifyCode {
  kWkeNotifyNewView = 0,
  kWkeNotifyLoaded = 1,
  kWkeNotifyLoadFailed = 2,
  kWkeNotifyLoadBegin = 3,
  kWkeNotifyLoadEnd = 4,
  kWkeNotifyPainted = 5,
  kWkeNotifyUrlChanged = 6,
  kWkeNotifyTimedOut = 7,
};

struct EventWkeNotify : EventArgs {
  EventWkeNotify(SWindow* sender, int code) : EventArgs(sender, EVT_WKE_NOTIFY), nCode(code) {}
  int nCode;
};

}  // namespace kit

// The load result a web view posts to its host window: wParam 0 loaded,
// -9999 failed, -9998 timed out; lParam the element.
constexpr UINT kMsgWebViewLoadResult = 1158;
constexpr int kWebLoadOk = 0;
constexpr int kWebLoadFailed = -9999;
constexpr int kWebLoadTimedOut = -9998;

class SWkeWebkit : public kit::SWindow, public kit::ITimelineHandler {
  KIT_CLASS_NAME(SWkeWebkit, kit::SWindow, u"wkeWebkit")
 public:
  SWkeWebkit();
  ~SWkeWebkit() override;

  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  wkeWebView GetWebView() const { return view_; }
  const std::u16string& GetUrl() const { return url_; }
  void LoadUrl();
  void SetUrlTimeoutEnabled(bool enabled) { timeoutEnabled_ = enabled; }
  void AttachHostHandle(HWND host);
  void DetachHostHandle();
  // The page's content size in the window's pixels.
  SIZE GetContentSize();
  // The engine's developer tools are not offered (no switch by file).
  void ShowDevTools() {}
  void SetCaptionHeight(int height);
  // The factor from window pixels to the engine's pixels.
  double Factor() const;

  void OnNextFrame() override;
  void UrlOverTimeCounterRun();

  SIZE GetDesiredSize(int parentWidth, int parentHeight) override;
  void UpdateChildrenPosition() override;
  void OnPaint(kit::IRenderTarget* rt) override;
  const char16_t* GetCursorId() const override;
  bool OnImeResult(const std::u16string& text) override;
  bool GetImeCaretRect(kit::CRect& rc) const override;

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnInitFinished(pugi::xml_node node) override;

 private:
  static void WINAPI OnLoadUrlFail(wkeWebView view, void* param, const char* url, void* job);
  static void WINAPI OnLoadingFinish(wkeWebView view, void* param, wkeString url, int result, wkeString reason);
  static wkeWebView WINAPI OnCreateView(wkeWebView view, void* param, int type, wkeString url, const void* features);
  static void WINAPI OnPaintUpdated(wkeWebView view, void* param, HDC dc, int x, int y, int cx, int cy);
  static bool WINAPI OnLoadUrlBegin(wkeWebView view, void* param, const char* url, void* job);
  static void WINAPI OnLoadUrlEnd(wkeWebView view, void* param, const char* url, void* job, void* buf, int len);
  static void WINAPI OnUrlChanged(wkeWebView view, void* param, wkeString url);

  void CreateView();
  // Gives the engine the element's size times the factor, when it changed.
  void FitEngineSize();
  void DestroyView();
  void StartCounter();
  void ClearCounter();
  void PostResult(int result);
  void Notify(int code);
  bool OnMouse(UINT msg, WPARAM wp, LPARAM lp);
  bool OnWheel(WPARAM wp, LPARAM lp);
  POINT EnginePoint(LPARAM lp) const;

  wkeWebView view_ = nullptr;
  std::u16string url_;
  bool urlChangeLoad_ = false;
  int corner_ = 0;
  kit::SLayoutSize captionHeight_{0, kit::SizeUnit::kPx};
  bool dragging_ = false;
  bool timeoutEnabled_ = true;
  bool counting_ = false;
  uint64_t countStart_ = 0;
  bool timedOut_ = false;
  uint8_t alpha_ = 255;
  bool registeredTimeline_ = false;
  SIZE engineSize_{0, 0};
};

// The process-wide map from engine view to its element.
using WebViewMap = std::map<wkeWebView, SWkeWebkit*>;
WebViewMap& GetWebViewMap();
// The element of an engine view, or null.
SWkeWebkit* FindWebView(wkeWebView view);

// The screen's DPI in percent (LOGPIXELSX * 100 / 96), set by InitWebEngine.
int GetEngineDpiScale();
void SetEngineDpiScaleForTesting(int percent);

// Loads node.dll, starts the engine with high-DPI support and sets the
// engine DPI scale. The engine's browser is started, not waited for: true
// once its process runs; false when there is no engine (the program then
// runs without web pages).
bool InitWebEngine();
void ShutdownWebEngine();
// The origins ("https://host[:port]") whose frames the bound script
// functions answer; every other caller gets undefined. Replaces the list
// given before; nothing without an engine.
void TrustPageOrigins(const std::vector<std::u16string>& origins);

// The monotonic clock of the load time-out (milliseconds); tests replace it.
using WebViewClock = std::function<uint64_t()>;
WebViewClock SetWebViewClockForTesting(WebViewClock clock);
