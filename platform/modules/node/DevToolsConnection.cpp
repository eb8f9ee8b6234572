/*
 * Sends numbered JSON messages to the browser and matches its answers to the callers by that
 * number. Send files the reply under a new id and writes the message; ReadLoop, on its own thread,
 * cuts the incoming bytes into messages, and Dispatch passes each to its reply or to the event
 * sink. mutex_ guards the open flag, the ids and the waiting replies, while write_mutex_ keeps
 * messages whole on the pipe. Replies and sinks run with neither lock held, so they may call Send.
 */
#include "platform/modules/node/DevToolsConnection.h"

#include "foundation/base/Win32Thread.h"
#include "foundation/json/JsonText.h"

#include <memory>

namespace node {
namespace {

// JSON writes a NUL inside a text as an escape, so the NUL that Send appends stays the only one in
// the message.
std::string ToText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace

AnswerWait::AnswerWait() : state_(std::make_shared<State>()) {}

std::function<void(const Json::Value& message)> AnswerWait::Receiver() const {
  return [state = state_](const Json::Value& message) {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->message = message;
    state->answered = true;
    state->done.notify_all();
  };
}

bool AnswerWait::Wait(DWORD wait_ms, Json::Value* result) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // The predicate covers an answer that came before the wait began, as well as spurious wake-ups.
  if (!state_->done.wait_for(lock, std::chrono::milliseconds(wait_ms), [&] { return state_->answered; })) return false;
  if (state_->message.isMember("error")) return false;
  if (result) *result = state_->message["result"];
  return true;
}

DevToolsConnection::~DevToolsConnection() { Close(0); }

bool DevToolsConnection::Start(const std::string& exe, const std::string& profile, const std::string& host_rules,
                               EventSink sink, EndSink on_end) {
  if (IsOpen() || !process_.Start(exe, profile, host_rules)) return false;
  // Both sinks are set before the reading thread starts, since that thread reads them without a
  // lock.
  sink_ = std::move(sink);
  on_end_ = std::move(on_end);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
  }
  reader_ = StartWin32Thread([this] { ReadLoop(); });
  if (!reader_) {
    Close(0);
    return false;
  }
  return true;
}

void DevToolsConnection::Close(DWORD wait_ms) {
  std::lock_guard<std::mutex> closing(close_mutex_);
  if (process_.Running()) {
    // Has to go out while open_ is still true, because Send refuses afterwards.
    if (wait_ms && IsOpen()) Send("Browser.close", Json::objectValue, "");
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = false;
    }
    {
      // No write is under way when the descriptor goes.
      std::lock_guard<std::mutex> lock(write_mutex_);
      process_.CloseWriteSide();
    }
    process_.Stop(wait_ms);
  }
  // The reading thread must have ended before CloseReadSide, as it still uses that descriptor.
  JoinAndCloseThread(reader_);
  reader_ = nullptr;
  process_.CloseReadSide();
  AnswerOrphans();
}

void DevToolsConnection::AnswerOrphans() {
  std::map<int, Reply> orphans;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    // Swapping the map out under the lock lets the replies run unlocked, and a second call finds
    // it empty, so no reply runs twice.
    orphans.swap(replies_);
  }
  Json::Value closed;
  closed["error"]["message"] = "closed";
  for (auto& [id, reply] : orphans)
    if (reply) reply(closed);
}

bool DevToolsConnection::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

bool DevToolsConnection::Send(const std::string& method, const Json::Value& params, const std::string& session,
                              Reply reply) {
  Json::Value message;
  int id = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return false;
    id = next_id_++;
    // Filed before the write, or a quick answer would find no entry. The open_ check shares this
    // lock with AnswerOrphans, so no reply can be added after the last sweep.
    if (reply) replies_[id] = std::move(reply);
  }
  message["id"] = id;
  message["method"] = method;
  message["params"] = params.isNull() ? Json::Value(Json::objectValue) : params;
  if (!session.empty()) message["sessionId"] = session;
  std::string text = ToText(message);
  text.push_back('\0');
  bool written;
  {
    std::lock_guard<std::mutex> lock(write_mutex_);
    written = process_.Write(text);
  }
  if (!written) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.erase(id);
  }
  return written;
}

// Not for use from a sink or a reply: those run on the reading thread, which alone can deliver the
// answer, so the wait would run to its end.
bool DevToolsConnection::Call(const std::string& method, const Json::Value& params, const std::string& session,
                              Json::Value* result, DWORD wait_ms) {
  AnswerWait wait;
  return Send(method, params, session, wait.Receiver()) && wait.Wait(wait_ms, result);
}

void DevToolsConnection::ReadLoop() {
  std::string pending;
  std::unique_ptr<char[]> buffer(new char[1 << 16]);
  while (true) {
    long n = process_.Read(buffer.get(), 1 << 16);
    if (n <= 0) break;
    pending.append(buffer.get(), size_t(n));
    size_t start = 0;
    // A read may end in mid-message. With "A\0B\0C" pending, A and B are dispatched, start ends at
    // 4, and the erase leaves C for the next read to complete.
    for (size_t end; (end = pending.find('\0', start)) != std::string::npos; start = end + 1)
      Dispatch(pending.substr(start, end - start));
    pending.erase(0, start);
  }
  // The browser is gone: callers waiting for answers learn it now, not
  // when their waits run out.
  AnswerOrphans();
  if (on_end_) on_end_();
}

void DevToolsConnection::Dispatch(const std::string& text) {
  Json::Value message;
  if (!ParseJsonText(text, message) || !message.isObject()) return;
  if (message.isMember("id")) {
    Reply reply;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = replies_.find(message["id"].asInt());
      if (it == replies_.end()) return;
      reply = std::move(it->second);
      replies_.erase(it);
    }
    if (reply) reply(message);
    return;
  }
  if (sink_) sink_(message);
}

}  // namespace node
