#include "platform/modules/node/WebEngine.h"

#include <shlobj.h>

#include <algorithm>

#include "foundation/files/FolderHelpers.h"
#include "platform/core/UnixPath.h"
#include "platform/modules/node/MessageWindow.h"
#include "platform/modules/node/WebView.h"

namespace node {
namespace {

WebEngine* g_engine = nullptr;  // UI thread only; torn down by wkeShutdown
constexpr int kProfileSlots = 16;
// How long the engine's thread waits for the browser's first answer: a cold
// start on a busy machine takes seconds; a browser that has not answered by
// then fails the views' loads well within their own time-out.
constexpr DWORD kStartWaitMs = 20000;
// How long a browser that answered may take to close by itself.
constexpr DWORD kCloseWaitMs = 3000;
// The longest the browser is held when the starting thread never gets to
// its first idle moment (no message loop yet).
constexpr DWORD kHoldMaxMs = 2000;
const char16_t kHoldClass[] = u"ZavroWebEngineHold";
constexpr UINT_PTR kHoldTimer = 1;

// The per-user folder of the browser's own data (cache, its profile).
std::u16string EngineDataFolder() {
  char16_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path))) return {};
  return std::u16string(path) + u"\\ZAVRO\\engine\\";
}

std::string Variable(const char16_t* name) {
  char16_t value[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
  std::string out;
  if (n > 0 && n < MAX_PATH)
    for (char16_t c : std::u16string_view(value, n)) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

// The browser program (a Unix path): ZAVRO_WEB_ENGINE when set, else
// Debian's chromium.
std::string EngineProgramPath() {
  std::string chosen = Variable(u"ZAVRO_WEB_ENGINE");
  return chosen.empty() ? "/usr/bin/chromium" : chosen;
}

// The browser's own services (sign-in, updates of its parts) are never
// asked, even where its switches leave a request; with
// ZAVRO_WEB_LOOPBACK_ONLY=1 (the tests) no name but localhost resolves.
std::string HostRules() {
  if (Variable(u"ZAVRO_WEB_LOOPBACK_ONLY") == "1") return "MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1";
  return "MAP accounts.google.com ~NOTFOUND, MAP clients*.google.com ~NOTFOUND, MAP *.gvt1.com ~NOTFOUND, "
         "MAP update.googleapis.com ~NOTFOUND, MAP safebrowsing.googleapis.com ~NOTFOUND, "
         "MAP optimizationguide-pa.googleapis.com ~NOTFOUND, MAP clientservices.googleapis.com ~NOTFOUND";
}

LRESULT CALLBACK HoldProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == kHoldTimer) {
    KillTimer(wnd, kHoldTimer);
    SetEvent(reinterpret_cast<HANDLE>(GetWindowLongPtrW(wnd, GWLP_USERDATA)));
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

WebEngine* WebEngine::Get() { return g_engine; }

bool WebEngine::Start() {
  if (g_engine) return true;
  auto* engine = new WebEngine;
  if (!engine->Open()) {
    engine->thread_.Stop();
    engine->connection_.Close(0);
    engine->CloseHandles();
    delete engine;
    return false;
  }
  g_engine = engine;
  return true;
}

void WebEngine::Stop() {
  WebEngine* engine = g_engine;
  if (!engine) return;
  engine->thread_.Cancel();
  SetEvent(engine->painted_);  // a handshake still holding goes on, and fails
  std::map<wkeWebView, std::shared_ptr<WebView>> views;
  {
    std::lock_guard<std::mutex> lock(engine->mutex_);
    views.swap(engine->views_);
  }
  for (auto& [handle, view] : views) view->Destroy();
  // A browser that never answered is not asked to close.
  engine->connection_.Close(engine->state_ == State::kReady ? kCloseWaitMs : 0);
  engine->thread_.Stop();
  g_engine = nullptr;
  engine->CloseHandles();
  views.clear();
  delete engine;
}

bool WebEngine::Open() {
  std::u16string base = EngineDataFolder();
  if (base.empty()) return false;
  MakeDirs(base);
  // Each running program takes a profile of its own: the browser lets one
  // process use a profile at a time.
  std::u16string profile;
  for (int slot = 0; slot < kProfileSlots && profile.empty(); ++slot) {
    std::u16string name = base + u"profile" + std::u16string(1, char16_t(u'a' + slot));
    HANDLE lock = CreateFileW((name + u".lock").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) continue;
    profile_lock_ = lock;
    profile = name;
  }
  if (profile.empty()) return false;
  MakeDirs(profile);
  std::string unix_profile = ToUnixPath(profile);
  if (unix_profile.empty()) return false;
  if (!connection_.Start(
          EngineProgramPath(), unix_profile, HostRules(), [this](const Json::Value& m) { OnMessage(m); },
          [this] { Lose(); }))
    return false;
  if (!HoldUntilPainted() || !thread_.Start()) return false;
  thread_.Post([this] { Handshake(); });
  return true;
}

bool WebEngine::HoldUntilPainted() {
  painted_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!painted_) return false;
  hold_window_ = MakeMessageWindow(kHoldClass, HoldProc);
  if (!hold_window_) return false;
  SetWindowLongPtrW(hold_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(painted_));
  return SetTimer(hold_window_, kHoldTimer, USER_TIMER_MINIMUM, nullptr) != 0;
}

void WebEngine::CloseHandles() {
  if (hold_window_) DestroyWindow(hold_window_);
  hold_window_ = nullptr;
  if (painted_) CloseHandle(painted_);
  painted_ = nullptr;
  if (profile_lock_ != INVALID_HANDLE_VALUE) CloseHandle(profile_lock_);
  profile_lock_ = INVALID_HANDLE_VALUE;
}

void WebEngine::Handshake() {
  WaitForSingleObject(painted_, kHoldMaxMs);
  connection_.Release();
  Json::Value version;
  if (!connection_.Call("Browser.getVersion", Json::objectValue, "", &version, kStartWaitMs)) {
    // A browser that stays silent is ended; its views' loads fail.
    connection_.Close(0);
    Lose();
    return;
  }
  // The views' pages live in a context that keeps nothing on disk: the
  // browser's profile would hold their cookies and local storage in the
  // clear, and the views keep those sealed themselves.
  Json::Value context;
  if (!connection_.Call("Target.createBrowserContext", Json::objectValue, "", &context) ||
      !context["browserContextId"].isString()) {
    connection_.Close(0);
    Lose();
    return;
  }
  browser_context_ = context["browserContextId"].asString();
  Json::Value discover;
  discover["discover"] = true;
  connection_.Call("Target.setDiscoverTargets", discover, "", nullptr);
  State starting = State::kStarting;
  state_.compare_exchange_strong(starting, State::kReady);
}

void WebEngine::Attach(const std::shared_ptr<WebView>& view) {
  if (state_ != State::kReady || !view->Attach()) view->Lose();
}

void WebEngine::Lose() {
  std::vector<std::shared_ptr<WebView>> views;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ == State::kLost) return;
    state_ = State::kLost;
    for (auto& [handle, view] : views_) views.push_back(view);
  }
  for (auto& view : views) view->Lose();
}

void WebEngine::EnableHighDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  device_scale_ = dpi > 0 ? dpi / 96.0 : 1.0;
}

std::shared_ptr<WebView> WebEngine::CreateView() {
  if (state_ == State::kLost) return nullptr;
  auto view = std::make_shared<WebView>(*this);
  if (!view->Create()) {
    view->Destroy();
    return nullptr;
  }
  std::vector<Binding> bindings;
  bool added = false;
  {
    // With Lose under one lock: a view added here is one Lose fails.
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State::kLost) {
      views_[view->Handle()] = view;
      bindings = bindings_;
      added = true;
    }
  }
  if (!added) {
    view->Destroy();
    return nullptr;
  }
  for (const Binding& b : bindings) view->AddBinding(b.name);
  thread_.Post([this, view] { Attach(view); });
  return view;
}

void WebEngine::DestroyView(wkeWebView handle) {
  std::shared_ptr<WebView> view;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = views_.find(handle);
    if (it == views_.end()) return;
    view = it->second;
    views_.erase(it);
  }
  view->Destroy();
}

std::shared_ptr<WebView> WebEngine::Find(wkeWebView handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = views_.find(handle);
  return it == views_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<WebView>> WebEngine::Views() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<WebView>> views;
  for (auto& [handle, view] : views_) views.push_back(view);
  return views;
}

// The views are asked outside the engine's lock, which is never held while
// a view's own is taken.
std::shared_ptr<WebView> WebEngine::FindBySession(const std::string& session) {
  for (auto& view : Views())
    if (view->Session() == session) return view;
  return nullptr;
}

std::shared_ptr<WebView> WebEngine::FindByTarget(const std::string& target) {
  for (auto& view : Views())
    if (view->Target() == target) return view;
  return nullptr;
}

void WebEngine::Bind(const Binding& binding) {
  std::vector<std::shared_ptr<WebView>> views;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bool known = false;
    for (Binding& b : bindings_)
      if (b.name == binding.name) {
        b = binding;
        known = true;
      }
    if (known) return;
    bindings_.push_back(binding);
    for (auto& [handle, view] : views_) views.push_back(view);
  }
  for (auto& view : views) view->AddBinding(binding.name);
}

bool WebEngine::FindBinding(const std::string& name, Binding& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Binding& b : bindings_)
    if (b.name == name) {
      out = b;
      return true;
    }
  return false;
}

void WebEngine::SetTrustedOrigins(std::vector<std::string> origins) {
  std::lock_guard<std::mutex> lock(mutex_);
  trusted_origins_ = std::move(origins);
}

bool WebEngine::IsTrustedOrigin(const std::string& origin) {
  std::lock_guard<std::mutex> lock(mutex_);
  return !origin.empty() && std::find(trusted_origins_.begin(), trusted_origins_.end(), origin) != trusted_origins_.end();
}

void WebEngine::OnMessage(const Json::Value& message) {
  std::string method = message["method"].asString();
  const Json::Value& params = message["params"];
  if (message.isMember("sessionId")) {
    if (auto view = FindBySession(message["sessionId"].asString())) view->OnEvent(method, params);
    return;
  }
  const Json::Value& info = params["targetInfo"];
  if (method == "Target.targetInfoChanged") {
    if (auto view = FindByTarget(info["targetId"].asString())) view->OnTitle(info["title"].asString());
  } else if (method == "Target.targetCreated" && info["type"].asString() == "page" && info.isMember("openerId")) {
    // A window a page opened: its address was handed to the opener's view
    // (Page.windowOpen), so the browser's own window goes.
    if (FindByTarget(info["openerId"].asString()) && !FindByTarget(info["targetId"].asString())) {
      Json::Value close;
      close["targetId"] = info["targetId"];
      connection_.Send("Target.closeTarget", close, "");
    }
  }
}

}  // namespace node
