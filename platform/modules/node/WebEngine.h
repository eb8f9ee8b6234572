// The engine of the module: one browser process for the program, its
// DevTools connection, the live views and the functions bound for pages.
// Made by wkeInitializeEx, which only starts the browser: its first answer
// and the views' pages are waited for on the engine's own thread. The
// browser's process is held until the program's first windows are painted,
// since its start takes the whole machine's time that their start needs. A
// browser that never answers or goes away fails the views' loads, and no
// view is made after that. Every export does nothing without the engine.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/modules/include/WkeInterfaces.h"
#include "platform/modules/node/DevToolsConnection.h"
#include "platform/modules/node/EngineThread.h"

namespace node {

class WebView;

// A function bound for page scripts (window.<name>(...)).
struct Binding {
  std::string name;
  jsNativeFunction fn = nullptr;
  wkeJsNativeFunction wke_fn = nullptr;
  void* param = nullptr;
  unsigned arg_count = 0;
};

class WebEngine {
 public:
  // The running engine, or null.
  static WebEngine* Get();
  // Starts the browser without waiting for it; false (and no engine) when
  // the program is missing or its process could not be made.
  static bool Start();
  static void Stop();

  DevToolsConnection& Connection() { return connection_; }
  // The browser context of the views' pages, which keeps nothing on disk;
  // set before the engine is ready.
  const std::string& BrowserContext() const { return browser_context_; }
  // The device scale the views render at (1 without high-DPI support).
  double DeviceScale() const { return device_scale_; }
  void EnableHighDpi();

  // A view at once, its page made once the browser has answered; null once
  // the browser is lost.
  std::shared_ptr<WebView> CreateView();
  void DestroyView(wkeWebView handle);
  // The live view behind a handle, or null.
  std::shared_ptr<WebView> Find(wkeWebView handle);

  void Bind(const Binding& binding);
  bool FindBinding(const std::string& name, Binding& out);
  // The origins ("https://host[:port]") whose frames the bound functions
  // answer: the program's own services. None until the program names them.
  void SetTrustedOrigins(std::vector<std::string> origins);
  bool IsTrustedOrigin(const std::string& origin);

 private:
  enum class State { kStarting, kReady, kLost };

  WebEngine() = default;
  bool Open();
  // On the engine's thread: the browser's first answer, then target discovery.
  void Handshake();
  void Attach(const std::shared_ptr<WebView>& view);
  // The browser did not answer or has gone: every view's load fails.
  void Lose();
  void OnMessage(const Json::Value& message);
  std::vector<std::shared_ptr<WebView>> Views();
  std::shared_ptr<WebView> FindBySession(const std::string& session);
  std::shared_ptr<WebView> FindByTarget(const std::string& target);

  // The held browser runs once the program's first windows are painted: a
  // timer of a message-only window on the starting thread, whose WM_TIMER
  // comes only after every pending paint, sets painted_.
  bool HoldUntilPainted();
  // The starting thread's handles: the hold's window and event, the profile's lock.
  void CloseHandles();

  DevToolsConnection connection_;
  EngineThread thread_;
  HWND hold_window_ = nullptr;
  HANDLE painted_ = nullptr;  // manual-reset
  std::atomic<State> state_{State::kStarting};
  std::string browser_context_;  // written once, before state_ is kReady
  HANDLE profile_lock_ = INVALID_HANDLE_VALUE;
  double device_scale_ = 1.0;
  std::mutex mutex_;
  std::map<wkeWebView, std::shared_ptr<WebView>> views_;
  std::vector<Binding> bindings_;
  std::vector<std::string> trusted_origins_;
};

}  // namespace node
