/*
 * Ties one engine view to one element: OnInitFinished creates the view, registers the callbacks
 * with the element as their parameter, sizes the view and loads the URL, and the destructor takes
 * it all down. A load starts a clock that OnNextFrame checks; a finish, a failure or the time-out
 * stops it and reports the result both as a posted message and as an event. InitWebEngine has to
 * come before the elements are initialised, because CreateView does nothing without the engine's
 * functions.
 */
#include "controls/web/SWkeWebkit.h"

#include <shlobj.h>

#include <cmath>
#include <cstring>

#include "controls/web/WkeApi.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/text/FormatString.h"
#include "foundation/trace/DebugTrace.h"
#include "platform/kit/SApplication.h"

namespace {

constexpr uint64_t kLoadTimeoutMs = 30999;

// Shared by the Factor of every view; stays at 100 until InitWebEngine measures the screen.
int g_engineDpiScale = 100;

WebViewClock& Clock() {
  static WebViewClock clock;
  return clock;
}

// An empty clock means the system tick count, so handing an empty function to
// SetWebViewClockForTesting restores normal time.
uint64_t NowMs() { return Clock() ? Clock()() : GetTickCount64(); }

// The per-user folder the engine keeps cookies and local storage in.
std::u16string WebDataFile(const char16_t* name) {
  char16_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path))) return {};
  std::u16string folder = path;
  NormalizeDirPath(folder);
  return folder + u"ZAVRO\\" + name;
}

// The pointer must have been passed as an SWkeWebkit*: the class has two bases, and a void* made
// from a base pointer could cast back to a wrong address.
SWkeWebkit* Self(void* param) { return static_cast<SWkeWebkit*>(param); }

}  // namespace

WebViewMap& GetWebViewMap() {
  static WebViewMap map;  // no Win32 in its destructor
  return map;
}

SWkeWebkit* FindWebView(wkeWebView view) {
  auto it = GetWebViewMap().find(view);
  return it == GetWebViewMap().end() ? nullptr : it->second;
}

int GetEngineDpiScale() { return g_engineDpiScale; }
void SetEngineDpiScaleForTesting(int percent) { g_engineDpiScale = percent; }

WebViewClock SetWebViewClockForTesting(WebViewClock clock) {
  WebViewClock old = std::move(Clock());
  Clock() = std::move(clock);
  return old;
}

bool InitWebEngine() {
  if (!LoadWkeApi()) return false;
  GetWkeApi()->wkeEnableHighDPISupport();
  HDC screen = GetDC(nullptr);
  // A screen of 144 DPI gives 150; when no screen DC can be had, 100 is assumed.
  g_engineDpiScale = screen ? GetDeviceCaps(screen, LOGPIXELSX) * 100 / 96 : 100;
  if (screen) ReleaseDC(nullptr, screen);
  return true;
}

void ShutdownWebEngine() {
  // The shutdown call needs the engine's functions, so it comes before they are unloaded.
  if (const WkeApi* api = GetWkeApi()) api->wkeShutdown();
  UnloadWkeApi();
}

void TrustPageOrigins(const std::vector<std::u16string>& origins) {
  const WkeApi* api = GetWkeApi();
  if (!api) return;
  std::u16string list;
  for (const std::u16string& origin : origins) list += origin + u"\n";
  api->wkeSetTrustedOrigins(list.c_str());
}

SWkeWebkit::SWkeWebkit() { clickable_ = true; }

SWkeWebkit::~SWkeWebkit() { DestroyView(); }

// An engine scale of 150 and an element scale of 100 give 1.5, so 200 window pixels are 300 engine
// pixels. A scale of zero or less gives 1.0, which keeps the divisions by this factor defined.
double SWkeWebkit::Factor() const {
  int scale = GetScale();
  return scale > 0 ? double(g_engineDpiScale) / scale : 1.0;
}

bool SWkeWebkit::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = kit::ToLower(rawName);
  int iv = 0;
  if (n == u"url") {
    // Without url_changeload, setting the same address again reloads the page; with it, only a
    // different address loads. Before the view exists LoadUrl returns early and CreateView loads
    // the stored address later.
    if (!urlChangeLoad_ || value != url_) {
      url_ = value;
      LoadUrl();
    }
    return true;
  }
  if (n == u"url_changeload") {
    urlChangeLoad_ = kit::ParseInt(value, iv) && iv != 0;
    return true;
  }
  if (n == u"corner") {
    if (!kit::ParseInt(value, iv)) return false;
    corner_ = iv;
    // The radius is kept twice: the base class gets it as its "round" attribute, and OnPaint clips
    // the page with corner_.
    SWindow::SetAttribute(u"round", FormatString(u"%d,%d", iv, iv), loading);
    if (!loading) Invalidate();
    return true;
  }
  if (n == u"caption_height") {
    kit::SApplication* app = kit::SApplication::getSingletonPtr();
    return kit::ParseLayoutSize(value, app ? app->GetDefUnit() : kit::SizeUnit::kPx, captionHeight_);
  }
  if (n == u"alpha") {
    if (!kit::ParseInt(value, iv)) return false;
    // Values outside the byte range are clamped before the cast: 300 becomes 255 and -5 becomes 0,
    // where a bare cast would wrap.
    alpha_ = uint8_t(std::max(0, std::min(255, iv)));
    return true;
  }
  return SWindow::SetAttribute(rawName, value, loading);
}

void SWkeWebkit::SetCaptionHeight(int height) {
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  captionHeight_ = kit::SLayoutSize{float(height), app ? app->GetDefUnit() : kit::SizeUnit::kPx};
}

void SWkeWebkit::OnInitFinished(pugi::xml_node) { CreateView(); }

void SWkeWebkit::CreateView() {
  const WkeApi* api = GetWkeApi();
  // An existing view is kept, so a repeated call neither leaks it nor registers the callbacks
  // twice.
  if (view_ || !api) return;
  view_ = api->wkeCreateWebView();
  if (!view_) return;  // creation failed: the element stays empty
  api->wkeSetTransparent(view_, true);
  GetWebViewMap()[view_] = this;
  if (kit::ISwndContainer* c = GetContainer()) registeredTimeline_ = c->RegisterTimelineHandler(this);
  api->wkeSetNavigationToNewWindowEnable(view_, false);
  // These callbacks hold a plain pointer to the element, so the view must not outlive it; the
  // destructor sees to that through DestroyView.
  api->wkeOnLoadUrlFail(view_, &SWkeWebkit::OnLoadUrlFail, this);
  api->wkeOnLoadingFinish(view_, &SWkeWebkit::OnLoadingFinish, this);
  api->wkeOnCreateView(view_, &SWkeWebkit::OnCreateView, this);
  api->wkeOnPaintUpdated(view_, &SWkeWebkit::OnPaintUpdated, this);
  api->wkeOnLoadUrlBegin(view_, &SWkeWebkit::OnLoadUrlBegin, this);
  api->wkeOnLoadUrlEnd(view_, &SWkeWebkit::OnLoadUrlEnd, this);
  api->wkeOnURLChanged(view_, &SWkeWebkit::OnUrlChanged, this);
  api->wkeSetCookieJarFullPath(view_, WebDataFile(u"cookie.dat").c_str());
  api->wkeSetLocalStorageFullPath(view_, WebDataFile(u"localstorage.dat").c_str());
  kit::SColor bk{};
  if (kit::SApplication* app = kit::SApplication::getSingletonPtr()) app->ParseColor(GetAttribute(u"colorBkgnd"), bk);
  // The colour is packed as alpha, red, green, blue from the high byte down: 255, 16, 32, 48
  // becomes 0xFF102030.
  wkeViewSettings settings{0, (unsigned(bk.a) << 24) | (unsigned(bk.r) << 16) | (unsigned(bk.g) << 8) | bk.b};
  api->wkeSetViewSettings(view_, &settings);
  // Forgets the size given to an earlier view; otherwise FitEngineSize could find it unchanged and
  // never size the new one.
  engineSize_ = SIZE{0, 0};
  FitEngineSize();  // the element may have been laid out already
  LoadUrl();
  focusable_ = true;
}

void SWkeWebkit::DestroyView() {
  // The timeline is handled before the view test, so the container drops its pointer to this
  // element whether or not a view is left.
  if (registeredTimeline_) {
    if (kit::ISwndContainer* c = GetContainer()) c->UnregisterTimelineHandler(this);
    registeredTimeline_ = false;
  }
  if (!view_) return;
  // Unmapped before the engine destroys it, so FindWebView cannot return the element for a view
  // that is going away.
  GetWebViewMap().erase(view_);
  if (const WkeApi* api = GetWkeApi()) {
    api->wkeSetHandle(view_, nullptr);
    api->wkeDestroyWebView(view_);
  }
  view_ = nullptr;
}

void SWkeWebkit::LoadUrl() {
  const WkeApi* api = GetWkeApi();
  if (!view_ || !api) return;
  timedOut_ = false;  // a new load: nothing of an earlier one is swallowed
  // The clock is reset and started before the engine is called, so a callback made during
  // wkeLoadURLW already meets the state of the new load.
  ClearCounter();
  if (timeoutEnabled_) StartCounter();
  if (url_.empty()) return;  // nothing to load: the host shows its error panel
  api->wkeLoadURLW(view_, url_.c_str());
}

void SWkeWebkit::AttachHostHandle(HWND host) {
  if (view_ && GetWkeApi()) GetWkeApi()->wkeSetHandle(view_, host);
}

void SWkeWebkit::DetachHostHandle() {
  if (view_ && GetWkeApi()) GetWkeApi()->wkeSetHandle(view_, nullptr);
}

SIZE SWkeWebkit::GetContentSize() {
  const WkeApi* api = GetWkeApi();
  if (!view_ || !api) return SIZE{0, 0};
  double f = Factor();
  // Engine pixels are divided by the factor: a page 300 wide at 1.5 is 200 window pixels.
  // Fractions are cut off.
  return SIZE{LONG(api->wkeContentsWidth(view_) / f), LONG(api->wkeContentsHeight(view_) / f)};
}

SIZE SWkeWebkit::GetDesiredSize(int parentWidth, int parentHeight) {
  if (!view_) return SWindow::GetDesiredSize(parentWidth, parentHeight);
  return GetContentSize();
}

void SWkeWebkit::UpdateChildrenPosition() {
  SWindow::UpdateChildrenPosition();
  FitEngineSize();
}

void SWkeWebkit::FitEngineSize() {
  const WkeApi* api = GetWkeApi();
  if (!view_ || !api) return;
  kit::CRect rc = GetClientRect();
  double f = Factor();
  SIZE size{LONG(rc.Width() * f), LONG(rc.Height() * f)};
  // The scaled sizes are compared, so a change of the factor alone also resizes the view, while
  // repeated layouts and paints cost no engine call.
  if (size.cx == engineSize_.cx && size.cy == engineSize_.cy) return;
  engineSize_ = size;
  api->wkeResize(view_, size.cx, size.cy);
}

void SWkeWebkit::StartCounter() {
  std::u16string low = kit::ToLower(url_);
  if (url_.empty() || low.rfind(u"file:///", 0) == 0) return;
  timedOut_ = false;
  countStart_ = NowMs();
  counting_ = true;
}

void SWkeWebkit::ClearCounter() {
  counting_ = false;
  countStart_ = 0;
}

void SWkeWebkit::OnNextFrame() { UrlOverTimeCounterRun(); }

void SWkeWebkit::UrlOverTimeCounterRun() {
  if (!view_ || !timeoutEnabled_ || !counting_ || url_.empty()) return;
  DebugOutputLine(u"%s,%s", u"SOUI::SWkeWebkit::UrlOverTimeCounterRun", url_);
  // The first frame at 31000 ms or later ends the load; exactly 30999 ms is still in time. The
  // check runs only when the timeline delivers a frame.
  if (NowMs() - countStart_ <= kLoadTimeoutMs) return;
  // Set before the stop, so a finish or failure callback that the stop causes is swallowed once
  // and the host gets no second result for this load.
  timedOut_ = true;
  ClearCounter();
  if (const WkeApi* api = GetWkeApi()) api->wkeStopLoading(view_);
  PostResult(kWebLoadTimedOut);
  Notify(kit::kWkeNotifyTimedOut);
}

void SWkeWebkit::PostResult(int result) {
  // Posted, not sent, so the host handles it after the current engine callback has returned. The
  // pointer in lParam does not keep the element alive.
  if (kit::ISwndContainer* c = GetContainer())
    if (HWND host = c->GetHostHwnd()) PostMessageW(host, kMsgWebViewLoadResult, WPARAM(result), LPARAM(this));
}

void SWkeWebkit::Notify(int code) {
  // The event lives on the stack for this call only, so a handler must not keep its address.
  kit::EventWkeNotify evt(this, code);
  FireEvent(evt);
}

void WINAPI SWkeWebkit::OnLoadUrlFail(wkeWebView, void* param, const char*, void*) {
  SWkeWebkit* self = Self(param);
  if (self->timedOut_) {
    self->timedOut_ = false;
    return;
  }
  self->ClearCounter();
  self->PostResult(kWebLoadFailed);
  self->Notify(kit::kWkeNotifyLoadFailed);
}

void WINAPI SWkeWebkit::OnLoadingFinish(wkeWebView view, void* param, wkeString, int, wkeString) {
  SWkeWebkit* self = Self(param);
  if (self->timedOut_) {
    self->timedOut_ = false;
    return;
  }
  self->ClearCounter();
  const WkeApi* api = GetWkeApi();
  // Success is asked of the engine; the result and reason passed to the callback are not used.
  if (api && api->wkeIsLoadingSucceeded(view)) {
    self->PostResult(kWebLoadOk);
    self->Notify(kit::kWkeNotifyLoaded);
  } else {
    // A load that ended without success is a failure, reported once.
    self->PostResult(kWebLoadFailed);
    self->Notify(kit::kWkeNotifyLoadFailed);
  }
}

wkeWebView WINAPI SWkeWebkit::OnCreateView(wkeWebView view, void* param, int, wkeString, const void*) {
  Self(param)->Notify(kit::kWkeNotifyNewView);
  // The calling view is handed back, so no second view or element is made here.
  return view;
}

void WINAPI SWkeWebkit::OnPaintUpdated(wkeWebView, void* param, HDC, int, int, int, int) {
  SWkeWebkit* self = Self(param);
  // The changed rectangle is ignored and the whole element is repainted, as OnPaint draws the full
  // client area.
  self->Invalidate();
  self->Notify(kit::kWkeNotifyPainted);
}

bool WINAPI SWkeWebkit::OnLoadUrlBegin(wkeWebView, void* param, const char*, void*) {
  Self(param)->Notify(kit::kWkeNotifyLoadBegin);
  return false;
}

void WINAPI SWkeWebkit::OnLoadUrlEnd(wkeWebView, void* param, const char*, void*, void*, int) {
  Self(param)->Notify(kit::kWkeNotifyLoadEnd);
}

void WINAPI SWkeWebkit::OnUrlChanged(wkeWebView, void* param, wkeString url) {
  if (const WkeApi* api = GetWkeApi()) api->wkeToStringW(url);
  Self(param)->Notify(kit::kWkeNotifyUrlChanged);
}
