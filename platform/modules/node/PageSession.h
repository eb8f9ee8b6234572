// The DevTools session of one view's page as the view uses it: messages go
// out in the order the view makes them. Until the page is attached (the
// browser may not have answered yet) they are kept; a message that later
// ones build on (cookies set, a script for new documents) holds the rest
// until its answer comes; once the page or the browser is lost nothing goes
// out any more.
#pragma once

#include <windows.h>

#include <json/json.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/modules/node/DevToolsConnection.h"

namespace node {

class PageSession : public std::enable_shared_from_this<PageSession> {
 public:
  using Reply = DevToolsConnection::Reply;

  explicit PageSession(DevToolsConnection& connection) : connection_(connection) {}
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  // hold: later messages wait until this one is answered. False once the
  // session is closed or the message could not be written.
  bool Send(const std::string& method, const Json::Value& params, Reply reply = {}, bool hold = false);
  // Sends and waits up to wait_ms for the answer; false without one, an
  // error answer included. Before the page is attached the message is kept
  // and nothing is waited for.
  bool Call(const std::string& method, const Json::Value& params, Json::Value* result, DWORD wait_ms);

  // The page's session is attached: its events find the view from now on.
  void SetSession(const std::string& session);
  // The page is ready for the view's messages: what was kept goes out.
  void Open();
  // Drops what is kept; nothing goes out from now on.
  void Close();
  bool WasOpened() const;
  std::string Session() const;

 private:
  enum class State { kWaiting, kOpen, kClosed };
  struct Message {
    std::string method;
    Json::Value params;
    Reply reply;
    bool hold = false;
  };

  // Sends kept messages up to the first that holds; mutex_ held. False when
  // the last one written could not be.
  bool SendKept();
  bool Write(Message message);
  void Released();

  DevToolsConnection& connection_;
  mutable std::mutex mutex_;
  State state_ = State::kWaiting;
  bool held_ = false;
  bool opened_ = false;
  std::string session_;
  std::deque<Message> kept_;
};

}  // namespace node
