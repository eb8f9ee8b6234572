// The engine of the module: one browser process for the program, its
// DevTools connection, the live views and the functions bound for pages.
// Made by wkeInitializeEx; every export does nothing without it.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/modules/include/WkeInterfaces.h"
#include "platform/modules/node/DevToolsConnection.h"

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
  // Starts the browser; false (and no engine) when it cannot start.
  static bool Start();
  static void Stop();

  DevToolsConnection& Connection() { return connection_; }
  // The device scale the views render at (1 without high-DPI support).
  double DeviceScale() const { return device_scale_; }
  void EnableHighDpi();

  std::shared_ptr<WebView> CreateView();
  void DestroyView(wkeWebView handle);
  // The live view behind a handle, or null.
  std::shared_ptr<WebView> Find(wkeWebView handle);

  void Bind(const Binding& binding);
  std::vector<Binding> Bindings();
  bool FindBinding(const std::string& name, Binding& out);

 private:
  WebEngine() = default;
  bool Open();
  void OnMessage(const Json::Value& message);
  std::shared_ptr<WebView> FindBySession(const std::string& session);
  std::shared_ptr<WebView> FindByTarget(const std::string& target);

  DevToolsConnection connection_;
  HANDLE profile_lock_ = INVALID_HANDLE_VALUE;
  double device_scale_ = 1.0;
  std::mutex mutex_;
  std::map<wkeWebView, std::shared_ptr<WebView>> views_;
  std::vector<Binding> bindings_;
};

}  // namespace node
