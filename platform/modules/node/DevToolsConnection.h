// The DevTools protocol over the engine's pipe: JSON messages ended by a NUL
// byte. A Win32 thread of the module reads the pipe, hands answers to their
// callers and events to the event sink. Calls may come from any thread;
// every wait for an answer is bounded.
#pragma once

#include <windows.h>

#include <json/json.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/modules/node/EngineProcess.h"

namespace node {

class DevToolsConnection {
 public:
  using EventSink = std::function<void(const Json::Value& message)>;
  using Reply = std::function<void(const Json::Value& message)>;

  DevToolsConnection() = default;
  ~DevToolsConnection();
  DevToolsConnection(const DevToolsConnection&) = delete;
  DevToolsConnection& operator=(const DevToolsConnection&) = delete;

  // Starts the engine and its reading thread and waits (up to wait_ms) for
  // its first answer. False when it does not start or does not answer.
  bool Open(const std::string& exe, const std::string& profile, const std::string& host_rules, EventSink sink,
            DWORD wait_ms);
  // Asks the browser to close, then ends the process and the thread.
  void Close();
  bool IsOpen() const;

  // Sends without waiting; reply (optional) runs on the reading thread.
  bool Send(const std::string& method, const Json::Value& params, const std::string& session, Reply reply = {});
  // Sends and waits for the answer; false on time-out, closed pipe or an
  // error answer. result receives the answer's "result".
  bool Call(const std::string& method, const Json::Value& params, const std::string& session, Json::Value* result,
            DWORD wait_ms = 10000);

 private:
  void ReadLoop();
  void Dispatch(const std::string& text);

  EngineProcess process_;
  EventSink sink_;
  HANDLE reader_ = nullptr;
  mutable std::mutex mutex_;
  std::mutex write_mutex_;
  bool open_ = false;
  int next_id_ = 1;
  std::map<int, Reply> replies_;
};

}  // namespace node
