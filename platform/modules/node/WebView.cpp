#include "platform/modules/node/WebView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/crypto/Base64.h"
#include "foundation/json/JsonText.h"
#include "foundation/net/WebUrl.h"
#include "foundation/text/StringConvert.h"
#include "foundation/trace/DebugTrace.h"
#include "platform/kit/ImageCodec.h"
#include "platform/modules/common/ModuleCommon.h"
#include "platform/modules/node/JsValues.h"
#include "platform/modules/node/MessageWindow.h"
#include "platform/modules/node/ViewInput.h"
#include "platform/modules/node/ViewStorage.h"
#include "platform/modules/node/WebEngine.h"

namespace node {
namespace {

constexpr UINT kRunQueued = WM_APP + 1;
constexpr UINT_PTR kRecaptureTimer = 1;
// A frame of a size the view no longer has is captured again, sooner at
// first, for about a minute at most.
constexpr int kRecaptureTries = 60;
constexpr UINT kRecaptureMaxDelayMs = 1000;
// The cast's frames are encoded apart and may come out of order, an old one
// last: once they, or a page's scripts, stop for this long, the page is
// captured once more.
constexpr UINT kSettleDelayMs = 200;

UINT RecaptureDelayMs(int tries) { return std::min(kRecaptureMaxDelayMs, UINT(50) << std::min(tries, 5)); }

// How long the view's thread waits for an answer it needs at once (a
// script's value, the caret): a page that takes longer answers nothing.
constexpr DWORD kAnswerNowWaitMs = 500;
constexpr char kBindingPrefix[] = "__zavro_";
const char16_t kNotifyClass[] = u"ZavroWebViewNotify";

LRESULT CALLBACK NotifyProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunQueued) {
    if (WebEngine* engine = WebEngine::Get())
      if (auto view = engine->Find(reinterpret_cast<wkeWebView>(lp))) view->RunQueued();
    return 0;
  }
  if (msg == WM_TIMER && wp == kRecaptureTimer) {
    KillTimer(wnd, kRecaptureTimer);
    if (WebEngine* engine = WebEngine::Get())
      if (auto view = engine->Find(reinterpret_cast<wkeWebView>(GetWindowLongPtrW(wnd, GWLP_USERDATA))))
        view->Recapture();
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

// The page's script for one bound function: arguments go to the binding as
// a JSON list; the page always gets undefined back.
std::string BindingScript(const std::string& name) {
  return "(function(){var b=window['" + std::string(kBindingPrefix) + name +
         "'];if(!b)return;window['" + name +
         "']=function(){var a=[];for(var i=0;i<arguments.length;i++){var v=arguments[i];"
         "a.push(typeof v==='number'||typeof v==='boolean'?v:(v===undefined||v===null?null:String(v)));}"
         "b(JSON.stringify(a));return undefined;};})();";
}

struct WkeText {
  std::u16string text;
};

wkeString AsWkeString(WkeText& text) { return reinterpret_cast<wkeString>(&text); }

bool IsErrorPage(const std::string& url) { return url.rfind("chrome-error:", 0) == 0; }

}  // namespace

WebView::WebView(WebEngine& engine) : engine_(engine), page_(std::make_shared<PageSession>(engine.Connection())) {}

WebView::~WebView() {
  if (dc_) {
    SelectObject(dc_, old_bitmap_);
    DeleteDC(dc_);
  }
  if (dib_) DeleteObject(dib_);
}

double WebView::Css(int engine_px) const { return engine_px / engine_.DeviceScale(); }

std::string WebView::Target() {
  std::lock_guard<std::mutex> lock(mutex_);
  return target_;
}

bool WebView::Create() {
  notify_ = MakeMessageWindow(kNotifyClass, NotifyProc);
  dc_ = CreateCompatibleDC(nullptr);
  if (!notify_ || !dc_) return false;
  SetWindowLongPtrW(notify_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Handle()));
  Resize(1, 1);
  Json::Value cast;
  cast["format"] = "png";
  cast["everyNthFrame"] = 1;
  page_->Send("Page.startScreencast", cast);
  return true;
}

bool WebView::Attach() {
  DevToolsConnection& c = engine_.Connection();
  Json::Value result, params;
  params["url"] = "about:blank";
  params["browserContextId"] = engine_.BrowserContext();
  if (!c.Call("Target.createTarget", params, "", &result)) return false;
  std::string target = result["targetId"].asString();
  bool destroyed;
  {
    // With Destroy under one lock: exactly one of the two closes the target.
    std::lock_guard<std::mutex> lock(mutex_);
    target_ = target;
    destroyed = destroyed_;
  }
  params = Json::objectValue;
  params["targetId"] = target;
  if (destroyed) {
    c.Send("Target.closeTarget", params, "");
    return false;
  }
  params["flatten"] = true;
  if (!c.Call("Target.attachToTarget", params, "", &result)) return false;
  std::string session = result["sessionId"].asString();
  page_->SetSession(session);
  for (const char* domain : {"Page.enable", "Network.enable", "Runtime.enable"})
    if (!c.Call(domain, Json::objectValue, session, nullptr)) return false;
  Json::Value tree;
  if (c.Call("Page.getFrameTree", Json::objectValue, session, &tree)) {
    std::lock_guard<std::mutex> lock(mutex_);
    main_frame_ = tree["frameTree"]["frame"]["id"].asString();
  }
  page_->Open();
  return true;
}

void WebView::Destroy() {
  std::string target;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (destroyed_) return;
    destroyed_ = true;
    queue_.clear();
    target = target_;
  }
  // Cookies are kept only from a page that had them given back: a view
  // gone before its page was there would write an empty jar.
  if (page_->WasOpened()) SaveCookies();
  page_->Close();
  if (!target.empty()) {
    Json::Value params;
    params["targetId"] = target;
    engine_.Connection().Send("Target.closeTarget", params, "");
  }
  if (notify_) DestroyWindow(notify_);
  notify_ = nullptr;
}

void WebView::Lose() {
  page_->Close();
  int serial;
  std::string url;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (destroyed_ || lost_) return;
    lost_ = true;
    // A view never given a page has no load to fail, and a failed one has
    // been reported.
    if (nav_.url.empty() || nav_.failed) return;
    nav_.finished = false;
    serial = nav_.serial;
    url = nav_.url;
  }
  Fail(serial, url);
}

void WebView::SetTransparent(bool transparent) {
  transparent_ = transparent;
  SetBackground(background_);
}

void WebView::SetBackground(unsigned argb) {
  background_ = argb;
  Json::Value params;
  Json::Value& color = params["color"];
  color["r"] = (argb >> 16) & 0xff;
  color["g"] = (argb >> 8) & 0xff;
  color["b"] = argb & 0xff;
  color["a"] = transparent_ ? 0.0 : ((argb >> 24) & 0xff) / 255.0;
  page_->Send("Emulation.setDefaultBackgroundColorOverride", params);
}

void WebView::SetCookieJar(const std::u16string& path) {
  cookie_jar_ = path;
  Json::Value cookies = ReadSealedJsonFile(path);
  if (!cookies.isArray() || cookies.empty()) return;
  Json::Value params;
  params["cookies"] = CookiesToSet(cookies);
  // The first page's requests carry them.
  page_->Send("Network.setCookies", params, {}, true);
}

void WebView::SetLocalStorage(const std::u16string& path) {
  local_storage_ = path;
  std::string url;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    url = nav_.url;
  }
  if (!url.empty()) SeedLocalStorage(url);
}

void WebView::AddBinding(const std::string& name) {
  // Pages loaded after this have the function from their start.
  Json::Value params;
  params["name"] = kBindingPrefix + name;
  page_->Send("Runtime.addBinding", params, {}, true);
  params = Json::objectValue;
  params["source"] = BindingScript(name);
  page_->Send("Page.addScriptToEvaluateOnNewDocument", params, {}, true);
  // The page already shown gets it too.
  params = Json::objectValue;
  params["expression"] = BindingScript(name);
  page_->Send("Runtime.evaluate", params);
}

void WebView::LoadUrl(const std::u16string& url) {
  std::string utf8 = modules::ToUtf8(url);
  int serial;
  bool lost;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    serial = next_serial_++;
    nav_ = Navigation{};
    nav_.serial = serial;
    nav_.url = utf8;
    lost = lost_;
  }
  // Without a browser every load fails at once, never waits.
  if (lost) return Fail(serial, utf8);
  SeedLocalStorage(utf8);
  Json::Value params;
  params["url"] = utf8;
  std::weak_ptr<WebView> weak = weak_from_this();
  page_->Send("Page.navigate", params, [weak, serial, utf8](const Json::Value& answer) {
    auto self = weak.lock();
    if (!self) return;
    std::string error = answer.isMember("error") ? answer["error"]["message"].asString()
                                                 : answer["result"]["errorText"].asString();
    if (error.empty() || error == "net::ERR_ABORTED") return;
    self->Fail(serial, utf8);
  });
}

void WebView::StopLoading() { page_->Send("Page.stopLoading", Json::objectValue); }

bool WebView::LoadingSucceeded() {
  std::lock_guard<std::mutex> lock(mutex_);
  return nav_.finished && nav_.succeeded;
}

void WebView::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  recaptures_ = 0;
  double scale = engine_.DeviceScale();
  Json::Value params;
  params["width"] = int(std::lround(width / scale));
  params["height"] = int(std::lround(height / scale));
  params["deviceScaleFactor"] = scale;
  params["mobile"] = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    metrics_ = params;
    GiveSize();
  }
  EnsureSurface(width, height);
  RequestFrame();
}

void WebView::GiveSize() {
  // A page that moves to a new renderer can miss a size given while it is on
  // its way, even as it commits: it is given the size again then, and at each
  // capture until it draws at it.
  page_->Send("Emulation.setDeviceMetricsOverride", metrics_);
}

void WebView::EnsureSurface(int width, int height) {
  if (!dc_) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return;
  std::memset(bits, 0, size_t(width) * height * 4);
  HGDIOBJ previous = SelectObject(dc_, dib);
  if (!old_bitmap_) old_bitmap_ = previous;
  if (dib_) DeleteObject(dib_);
  dib_ = dib;
  bits_ = static_cast<uint32_t*>(bits);
  // The last frame stays until the next one comes.
  PaintFrame();
}

Json::Value WebView::Evaluate(const std::string& expression) {
  Json::Value params, result;
  params["expression"] = expression;
  params["returnByValue"] = true;
  params["userGesture"] = true;
  if (!page_->Call("Runtime.evaluate", params, &result, kAnswerNowWaitMs)) return Json::Value();
  if (result.isMember("exceptionDetails")) return Json::Value();
  return result["result"]["value"];
}

int WebView::ContentsWidth() {
  std::lock_guard<std::mutex> lock(mutex_);
  return content_.cx;
}

int WebView::ContentsHeight() {
  std::lock_guard<std::mutex> lock(mutex_);
  return content_.cy;
}

void WebView::MeasureContent(std::function<void()> then) {
  std::weak_ptr<WebView> weak = weak_from_this();
  double scale = engine_.DeviceScale();
  page_->Send("Page.getLayoutMetrics", Json::objectValue, [weak, scale, then](const Json::Value& answer) {
    auto self = weak.lock();
    if (!self) return;
    const Json::Value& size = answer["result"]["cssContentSize"];
    if (size.isObject()) {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->content_ = SIZE{LONG(std::lround(size["width"].asDouble() * scale)),
                            LONG(std::lround(size["height"].asDouble() * scale))};
    }
    if (then) then();
  });
}

bool WebView::MouseEvent(UINT message, int x, int y, UINT flags) {
  MouseCommand command = MouseCommandFor(message, flags, buttons_);
  if (!command.valid) return false;
  Json::Value params;
  params["type"] = command.type;
  params["x"] = message == WM_MOUSELEAVE ? -1.0 : Css(x);
  params["y"] = message == WM_MOUSELEAVE ? -1.0 : Css(y);
  params["modifiers"] = Modifiers(flags);
  params["button"] = command.button;
  params["buttons"] = int(command.buttons);
  if (command.clicks) params["clickCount"] = command.clicks;
  buttons_ = command.buttons;
  page_->Send("Input.dispatchMouseEvent", params);
  if (message == WM_MOUSEMOVE) {
    // The cursor follows the element under the mouse.
    Json::Value eval;
    eval["expression"] = CursorScript(Css(x), Css(y));
    eval["returnByValue"] = true;
    std::weak_ptr<WebView> weak = weak_from_this();
    page_->Send("Runtime.evaluate", eval, [weak](const Json::Value& answer) {
      if (auto self = weak.lock()) {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->cursor_ = CursorTypeFor(answer["result"]["result"]["value"].asString());
      }
    });
  }
  return true;
}

bool WebView::WheelEvent(int x, int y, int delta, UINT flags) {
  Json::Value params;
  params["type"] = "mouseWheel";
  params["x"] = Css(x);
  params["y"] = Css(y);
  params["deltaX"] = 0;
  params["deltaY"] = -delta * 100.0 / WHEEL_DELTA;
  params["modifiers"] = Modifiers(flags);
  return page_->Send("Input.dispatchMouseEvent", params);
}

bool WebView::KeyEvent(int kind, UINT code, UINT flags) {
  // System keys (Alt held, F10) belong to the window: its close, its menu.
  if (kind != 2 && (GetKeyState(VK_MENU) < 0 || code == VK_F10)) return false;
  Json::Value params;
  if (kind == 2) {
    // Characters come one UTF-16 unit at a time; a pair makes one.
    char16_t unit = char16_t(code);
    if (unit >= 0xD800 && unit < 0xDC00) {
      high_surrogate_ = unit;
      return true;
    }
    std::u16string text;
    if (unit >= 0xDC00 && unit < 0xE000 && high_surrogate_) text.push_back(high_surrogate_);
    high_surrogate_ = 0;
    text.push_back(unit);
    if (unit < 0x20 && unit != u'\r') return false;  // control keys act through key-down
    if (unit == u'\r') text = u"\r";
    params["type"] = "char";
    params["text"] = modules::ToUtf8(text);
    params["unmodifiedText"] = params["text"];
  } else {
    params["type"] = kind == 0 ? "rawKeyDown" : "keyUp";
    params["windowsVirtualKeyCode"] = int(code);
    params["nativeVirtualKeyCode"] = int(code);
    params["autoRepeat"] = (flags & WKE_REPEAT) != 0;
    params["isKeypad"] = false;
    std::string key = KeyNameFor(code);
    if (!key.empty()) params["key"] = key;
  }
  return page_->Send("Input.dispatchKeyEvent", params);
}

void WebView::SetFocus(bool focused) {
  Json::Value params;
  params["enabled"] = focused;
  page_->Send("Emulation.setFocusEmulationEnabled", params);
}

wkeRect WebView::Caret() {
  Json::Value box = Evaluate(CaretScript());
  double scale = engine_.DeviceScale();
  if (!box.isArray() || box.size() != 4) return wkeRect{0, 0, 0, 0};
  return wkeRect{int(box[0].asDouble() * scale), int(box[1].asDouble() * scale), int(box[2].asDouble() * scale),
                 int(box[3].asDouble() * scale)};
}

int WebView::CursorType() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cursor_;
}

jsValue WebView::RunScript(const std::u16string& script) {
  jsValue value = JsFromJson(Evaluate(modules::ToUtf8(script)));
  // Captured once the scripts stop: each capture makes the page draw, and
  // scripts run one after another would keep it drawing.
  ScheduleRecapture(kSettleDelayMs);
  return value;
}

void WebView::Queue(std::function<void(WebView&)> work) {
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (destroyed_) return;
    queue_.push_back(std::move(work));
    post = !posted_;
    posted_ = true;
  }
  if (post && notify_) PostMessageW(notify_, kRunQueued, 0, reinterpret_cast<LPARAM>(Handle()));
}

void WebView::RunQueued() {
  auto self = shared_from_this();  // a callback may destroy the view
  while (true) {
    std::function<void(WebView&)> work;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (destroyed_ || queue_.empty()) {
        posted_ = false;
        return;
      }
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work(*this);
  }
}

void WebView::Fail(int serial, const std::string& url) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (nav_.serial != serial || nav_.finished) return;
    // The browser's error page would reload itself again and again: a blank
    // page of ours takes its place, and its load tells the program nothing.
    nav_ = Navigation{};
    nav_.serial = next_serial_++;
    nav_.finished = true;
    nav_.failed = true;
    nav_.silent = true;
  }
  Json::Value blank;
  blank["url"] = "about:blank";
  page_->Send("Page.navigate", blank);
  Queue([url](WebView& v) {
    if (v.callbacks_.load_fail) v.callbacks_.load_fail(v.Handle(), v.callbacks_.load_fail_param, url.c_str(), nullptr);
  });
}

void WebView::Finish(int serial, bool canceled) {
  std::string url;
  bool succeeded;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (nav_.serial != serial || nav_.finished) return;
    nav_.finished = true;
    nav_.succeeded = !canceled && !nav_.failed && nav_.status < 400;
    succeeded = nav_.succeeded;
    url = nav_.url;
  }
  int result = succeeded ? WKE_LOADING_SUCCEEDED : canceled ? WKE_LOADING_CANCELED : WKE_LOADING_FAILED;
  // The program reads the content size when it hears of the end: it is
  // measured first, so the answer never blocks or comes stale.
  std::weak_ptr<WebView> weak = weak_from_this();
  MeasureContent([weak, url, result] {
    if (auto self = weak.lock()) self->QueueFinish(url, result);
  });
  RequestFrame();
}

void WebView::QueueFinish(const std::string& url, int result) {
  Queue([url, result](WebView& v) {
    if (result == WKE_LOADING_SUCCEEDED) {
      v.SaveCookies();
      v.SaveLocalStorage();
    }
    if (!v.callbacks_.loading_finish) return;
    WkeText text{modules::FromUtf8(url)}, reason{result == WKE_LOADING_SUCCEEDED ? u"" : u"failed"};
    v.callbacks_.loading_finish(v.Handle(), v.callbacks_.loading_finish_param, AsWkeString(text), result,
                                AsWkeString(reason));
  });
}

void WebView::OnEvent(const std::string& method, const Json::Value& params) {
  if (method == "Page.screencastFrame") return OnFrame(params);
  if (method == "Network.requestWillBeSent") {
    if (params["type"].asString() != "Document" || params["requestId"] != params["loaderId"]) return;
    std::string url = params["request"]["url"].asString();
    bool reseed = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!main_frame_.empty() && params["frameId"].asString() != main_frame_) return;
      if (nav_.request != params["requestId"].asString()) {
        // A load the page started itself is a new navigation.
        if (!nav_.request.empty() || nav_.finished || nav_.silent) {
          nav_ = Navigation{};
          nav_.serial = next_serial_++;
        }
        nav_.request = params["requestId"].asString();
      }
      nav_.url = url;
      reseed = seed_origin_ != modules::ToUtf8(WebOrigin(modules::FromUtf8(url)));
    }
    // A page of another origin the page itself went to is given that
    // origin's items, when the script is in place before it starts.
    if (reseed) SeedLocalStorage(url);
    Queue([url](WebView& v) {
      if (v.callbacks_.load_begin) v.callbacks_.load_begin(v.Handle(), v.callbacks_.load_begin_param, url.c_str(), nullptr);
    });
    return;
  }
  if (method == "Network.responseReceived") {
    std::lock_guard<std::mutex> lock(mutex_);
    if (params["requestId"].asString() == nav_.request) nav_.status = params["response"]["status"].asInt();
    return;
  }
  if (method == "Network.loadingFinished") {
    std::string url;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (params["requestId"].asString() != nav_.request) return;
      url = nav_.url;
    }
    Queue([url](WebView& v) {
      if (v.callbacks_.load_end)
        v.callbacks_.load_end(v.Handle(), v.callbacks_.load_end_param, url.c_str(), nullptr, nullptr, 0);
    });
    return;
  }
  if (method == "Network.loadingFailed") {
    int serial;
    std::string url;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (params["requestId"].asString() != nav_.request) return;
      serial = nav_.serial;
      url = nav_.url;
    }
    if (params["canceled"].asBool()) Finish(serial, true);
    else Fail(serial, url);
    return;
  }
  if (method == "Page.loadEventFired") {
    int serial;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (nav_.silent) return;
      serial = nav_.serial;
    }
    Finish(serial, false);
    ReadTitle();
    return;
  }
  if (method == "Page.domContentEventFired") {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (nav_.silent) return;
    }
    ReadTitle();
    Queue([](WebView& v) {
      if (v.callbacks_.document_ready) v.callbacks_.document_ready(v.Handle(), v.callbacks_.document_ready_param);
    });
    return;
  }
  if (method == "Page.frameNavigated" || method == "Page.navigatedWithinDocument") {
    const Json::Value& frame = method == "Page.frameNavigated" ? params["frame"] : params;
    std::string url = frame["url"].asString();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (method == "Page.frameNavigated") {
        if (frame.isMember("parentId")) return;
        main_frame_ = frame["id"].asString();
        url += frame["urlFragment"].asString();
        GiveSize();
      } else if (params["frameId"].asString() != main_frame_) {
        return;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (IsErrorPage(url) || (nav_.silent && url == "about:blank")) return;
    }
    Queue([url](WebView& v) {
      if (!v.callbacks_.url_changed) return;
      WkeText text{modules::FromUtf8(url)};
      v.callbacks_.url_changed(v.Handle(), v.callbacks_.url_changed_param, AsWkeString(text));
    });
    return;
  }
  if (method == "Page.windowOpen") return OnWindowOpen(params["url"].asString());
  if (method == "Runtime.executionContextCreated") {
    std::lock_guard<std::mutex> lock(mutex_);
    context_origins_[params["context"]["id"].asInt()] = params["context"]["origin"].asString();
    return;
  }
  if (method == "Runtime.executionContextDestroyed") {
    std::lock_guard<std::mutex> lock(mutex_);
    context_origins_.erase(params["executionContextId"].asInt());
    return;
  }
  if (method == "Runtime.executionContextsCleared") {
    std::lock_guard<std::mutex> lock(mutex_);
    context_origins_.clear();
    return;
  }
  if (method == "Runtime.bindingCalled") return OnBindingCalled(params);
}

void WebView::OnBindingCalled(const Json::Value& params) {
  std::string name = params["name"].asString();
  if (name.rfind(kBindingPrefix, 0) != 0) return;
  name.erase(0, sizeof kBindingPrefix - 1);
  std::string origin;
  bool trusted = false, trace = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto context = context_origins_.find(params["executionContextId"].asInt());
    if (context != context_origins_.end()) origin = context->second;
    // Only pages of the program's own services call into it: a page they
    // link to, or a frame of another origin inside one, gets undefined.
    trusted = engine_.IsTrustedOrigin(origin);
    trace = !trusted && !refusal_traced_;
    if (trace) refusal_traced_ = true;
  }
  if (trace)
    DebugOutputLine(u"node: %s called from %s refused; the view answers only its services' pages", Utf82W(name),
                    Utf82W(origin.empty() ? "an unknown frame" : origin));
  if (!trusted) return;
  Json::Value args;
  if (!ParseJsonText(params["payload"].asString(), args) || !args.isArray()) return;
  Queue([name, args](WebView& v) {
    Binding binding;
    if (!v.engine_.FindBinding(name, binding)) return;
    JsCall call{v.Handle(), args};
    jsExecState es = reinterpret_cast<jsExecState>(&call);
    if (binding.wke_fn) binding.wke_fn(es, binding.param);
    else if (binding.fn) binding.fn(es);
  });
}

void WebView::OnWindowOpen(const std::string& url) {
  Queue([url](WebView& v) {
    WkeText text{modules::FromUtf8(url)};
    wkeWebView target = v.Handle();
    if (v.callbacks_.create_view)
      target = v.callbacks_.create_view(v.Handle(), v.callbacks_.create_view_param, 0, AsWkeString(text), nullptr);
    // The page is shown in the view the program answers (none: not shown).
    if (auto view = v.engine_.Find(target)) view->LoadUrl(text.text);
  });
}

void WebView::ReadTitle() {
  Json::Value params;
  params["expression"] = "document.title";
  params["returnByValue"] = true;
  std::weak_ptr<WebView> weak = weak_from_this();
  page_->Send("Runtime.evaluate", params, [weak](const Json::Value& answer) {
    const Json::Value& value = answer["result"]["result"]["value"];
    if (auto self = weak.lock(); self && value.isString()) self->OnTitle(value.asString());
  });
}

void WebView::OnTitle(const std::string& title) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (title == title_) return;
    title_ = title;
  }
  Queue([title](WebView& v) {
    if (!v.callbacks_.title_changed) return;
    WkeText text{modules::FromUtf8(title)};
    v.callbacks_.title_changed(v.Handle(), v.callbacks_.title_changed_param, AsWkeString(text));
  });
}

void WebView::OnFrame(const Json::Value& params) {
  Json::Value ack;
  ack["sessionId"] = params["sessionId"];
  page_->Send("Page.screencastFrameAck", ack);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++cast_frames_;
  }
  TakeFrame(params["data"].asString(), false);
}

void WebView::RequestFrame() {
  // The cast sends frames only while the page changes; a still page that
  // was resized or loaded is captured. A capture is dropped when a cast
  // frame came meanwhile: the page is changing, and is captured again once
  // the cast is still.
  int64_t seen;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seen = cast_frames_;
  }
  Json::Value params;
  params["format"] = "png";
  std::weak_ptr<WebView> weak = weak_from_this();
  page_->Send("Page.captureScreenshot", params, [weak, seen](const Json::Value& answer) {
    auto self = weak.lock();
    if (!self) return;
    if (!answer["result"]["data"].isString()) {
      // A page between renderers may refuse; it is asked again.
      self->Queue([](WebView& v) {
        if (!v.recapturing_) v.ScheduleRecapture(RecaptureDelayMs(v.recaptures_));
      });
      return;
    }
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      if (self->cast_frames_ != seen) return;
    }
    self->TakeFrame(answer["result"]["data"].asString(), true);
  });
}

void WebView::TakeFrame(const std::string& base64_png, bool captured) {
  std::string png;
  CBase64Ex base64;
  if (!base64.Decode(base64_png, png)) return;
  kit::SBitmapPtr bitmap = kit::DecodeImageBytes(png.data(), png.size());
  if (!bitmap || bitmap->IsEmpty()) return;
  bool queue;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frame_ = bitmap;
    frame_captured_ = captured;
    queue = !frame_queued_;
    frame_queued_ = true;
  }
  MeasureContent({});
  if (queue) Queue([](WebView& v) {
      v.PaintFrame();
      if (v.callbacks_.paint_updated)
        v.callbacks_.paint_updated(v.Handle(), v.callbacks_.paint_updated_param, v.dc_, 0, 0, v.width_, v.height_);
    });
}

void WebView::PaintFrame() {
  kit::SBitmapPtr frame;
  bool captured;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frame = frame_;
    captured = frame_captured_;
    frame_queued_ = false;
  }
  if (!frame || !bits_) return;
  int w = std::min(width_, frame->Width()), h = std::min(height_, frame->Height());
  std::memset(bits_, 0, size_t(width_) * height_ * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(bits_ + size_t(y) * width_, frame->Pixels() + size_t(y) * frame->Width(), size_t(w) * 4);
  GdiFlush();
  // On a busy machine the renderer may take a new size after the capture
  // that follows a resize or a load, and a still page sends no frame of its
  // own: a frame of another size is not the last word. The allowance covers
  // the rounding of the size to CSS pixels and back.
  const int allowance = int(std::ceil(engine_.DeviceScale())) + 1;
  bool fits = std::abs(frame->Width() - width_) <= allowance && std::abs(frame->Height() - height_) <= allowance;
  frame_fits_ = fits;
  if (fits && captured) {
    if (recapturing_) KillTimer(notify_, kRecaptureTimer);
    recapturing_ = false;
    recaptures_ = 0;
  } else if (fits) {
    ScheduleRecapture(kSettleDelayMs);  // each cast frame puts the capture off again
  } else if (!recapturing_) {
    ScheduleRecapture(RecaptureDelayMs(recaptures_));
  }
}

void WebView::ScheduleRecapture(UINT delay_ms) {
  // Until a capture of the view's size is painted: a capture that fails or is
  // passed over for a cast frame does not end the tries.
  if (!notify_ || recaptures_ >= kRecaptureTries) return;
  recapturing_ = SetTimer(notify_, kRecaptureTimer, delay_ms, nullptr) != 0;
}

void WebView::Recapture() {
  recapturing_ = false;
  ++recaptures_;
  if (!frame_fits_) {
    std::lock_guard<std::mutex> lock(mutex_);
    GiveSize();
  }
  RequestFrame();
  ScheduleRecapture(RecaptureDelayMs(recaptures_));
}

void WebView::SaveCookies() {
  if (cookie_jar_.empty()) return;
  std::u16string path = cookie_jar_;
  Json::Value params;
  params["browserContextId"] = engine_.BrowserContext();
  engine_.Connection().Send("Storage.getCookies", params, "", [path](const Json::Value& answer) {
    // Session cookies end with the run: only lasting ones are kept.
    if (answer.isMember("result")) WriteSealedJsonFile(path, CookiesToSet(answer["result"]["cookies"]));
  });
}

void WebView::SaveLocalStorage() {
  if (local_storage_.empty()) return;
  std::u16string path = local_storage_;
  Json::Value params;
  params["expression"] = LocalStorageReadScript();
  params["returnByValue"] = true;
  page_->Send("Runtime.evaluate", params, [path](const Json::Value& answer) {
    const Json::Value& items = answer["result"]["result"]["value"];
    if (!items.isObject() || !items["origin"].isString()) return;
    Json::Value all = ReadSealedJsonFile(path);
    KeepPageItems(all, items["origin"].asString(), items["items"], items["seeded"].asBool());
    WriteSealedJsonFile(path, all);
  });
}

void WebView::SeedLocalStorage(const std::string& url) {
  if (local_storage_.empty()) return;
  const std::string origin = modules::ToUtf8(WebOrigin(modules::FromUtf8(url)));
  std::string previous;
  int serial;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    previous.swap(seed_script_);
    seed_origin_ = origin;
    serial = ++seed_serial_;
  }
  Json::Value params;
  if (!previous.empty()) {
    params["identifier"] = previous;
    page_->Send("Page.removeScriptToEvaluateOnNewDocument", params);
  }
  const Json::Value all = ReadSealedJsonFile(local_storage_);
  if (origin.empty() || !all.isObject() || !all[origin].isObject() || all[origin].empty()) return;
  params = Json::objectValue;
  params["source"] = LocalStorageSeedScript(origin, all[origin]);
  std::weak_ptr<WebView> weak = weak_from_this();
  // The page's load waits for the script to be in place.
  page_->Send("Page.addScriptToEvaluateOnNewDocument", params, [weak, serial](const Json::Value& answer) {
    auto self = weak.lock();
    const std::string id = answer["result"]["identifier"].asString();
    if (!self || id.empty()) return;
    bool stale;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      stale = serial != self->seed_serial_;
      if (!stale) self->seed_script_ = id;
    }
    // A page of another origin was asked for before this answer came.
    if (stale) {
      Json::Value remove;
      remove["identifier"] = id;
      self->page_->Send("Page.removeScriptToEvaluateOnNewDocument", remove);
    }
  }, true);
}

}  // namespace node
