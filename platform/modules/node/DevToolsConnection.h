// The DevTools protocol over the engine's pipe: JSON messages ended by a NUL
// byte. A Win32 thread of the module reads the pipe, hands answers to their
// callers and events to the event sink. Calls may come from any thread;
// every wait for an answer is bounded, and ends at once when the browser
// goes.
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

// One answer waited for, from the thread that sent the message.
class AnswerWait {
 public:
  AnswerWait();
  // The reply to send the message with.
  std::function<void(const Json::Value& message)> Receiver() const;
  // False when no answer came within wait_ms or it is an error answer;
  // result receives the answer's "result".
  bool Wait(DWORD wait_ms, Json::Value* result) const;

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    Json::Value message;
  };
  std::shared_ptr<State> state_;  // shared with the reply, which may come late
};

class DevToolsConnection {
 public:
  using EventSink = std::function<void(const Json::Value& message)>;
  using Reply = std::function<void(const Json::Value& message)>;
  using EndSink = std::function<void()>;

  DevToolsConnection() = default;
  ~DevToolsConnection();
  DevToolsConnection(const DevToolsConnection&) = delete;
  DevToolsConnection& operator=(const DevToolsConnection&) = delete;

  // Starts the engine (held, see EngineProcess::Start) and its reading
  // thread without waiting for an answer. False when the program is missing
  // or could not be started. on_end runs on the reading thread once the
  // pipe has ended (the browser is gone).
  bool Start(const std::string& exe, const std::string& profile, const std::string& host_rules, EventSink sink,
             EndSink on_end);
  // Asks the browser to close and waits up to wait_ms for it to end, then
  // kills it and ends the reading thread. Never from the reading thread.
  void Close(DWORD wait_ms);
  bool IsOpen() const;
  // Lets the held browser run; what was sent before waits in the pipe.
  void Release() { process_.Release(); }

  // Sends without waiting; reply (optional) runs on the reading thread, or
  // with an error answer once the browser has gone.
  bool Send(const std::string& method, const Json::Value& params, const std::string& session, Reply reply = {});
  // Sends and waits for the answer; false on time-out, closed pipe or an
  // error answer. result receives the answer's "result".
  bool Call(const std::string& method, const Json::Value& params, const std::string& session, Json::Value* result,
            DWORD wait_ms = 10000);

 private:
  void ReadLoop();
  void Dispatch(const std::string& text);
  // No answer comes any more: every waiting caller hears so.
  void AnswerOrphans();

  EngineProcess process_;
  EventSink sink_;
  EndSink on_end_;
  HANDLE reader_ = nullptr;
  std::mutex close_mutex_;
  mutable std::mutex mutex_;
  std::mutex write_mutex_;
  bool open_ = false;
  int next_id_ = 1;
  std::map<int, Reply> replies_;
};

}  // namespace node
