#include "platform/modules/node/DevToolsConnection.h"

#include "foundation/base/Win32Thread.h"

#include <memory>

namespace node {
namespace {

std::string ToText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace

DevToolsConnection::~DevToolsConnection() { Close(); }

bool DevToolsConnection::Open(const std::string& exe, const std::string& profile, const std::string& host_rules,
                              EventSink sink, DWORD wait_ms) {
  if (IsOpen() || !process_.Start(exe, profile, host_rules)) return false;
  sink_ = std::move(sink);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
  }
  reader_ = StartWin32Thread([this] { ReadLoop(); });
  Json::Value version;
  if (!reader_ || !Call("Browser.getVersion", Json::objectValue, "", &version, wait_ms)) {
    Close();
    return false;
  }
  return true;
}

void DevToolsConnection::Close() {
  if (process_.Running()) {
    if (IsOpen()) Send("Browser.close", Json::objectValue, "");
    process_.Stop(3000);
  }
  JoinAndCloseThread(reader_);
  reader_ = nullptr;
  process_.CloseReadSide();
  std::map<int, Reply> orphans;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    orphans.swap(replies_);
  }
  // Waiting callers learn that no answer comes.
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

bool DevToolsConnection::Call(const std::string& method, const Json::Value& params, const std::string& session,
                              Json::Value* result, DWORD wait_ms) {
  struct Waiter {
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    Json::Value message;
  };
  auto waiter = std::make_shared<Waiter>();
  bool sent = Send(method, params, session, [waiter](const Json::Value& message) {
    std::lock_guard<std::mutex> lock(waiter->mutex);
    waiter->message = message;
    waiter->answered = true;
    waiter->done.notify_all();
  });
  if (!sent) return false;
  std::unique_lock<std::mutex> lock(waiter->mutex);
  if (!waiter->done.wait_for(lock, std::chrono::milliseconds(wait_ms), [&] { return waiter->answered; })) return false;
  if (waiter->message.isMember("error")) return false;
  if (result) *result = waiter->message["result"];
  return true;
}

void DevToolsConnection::ReadLoop() {
  std::string pending;
  std::unique_ptr<char[]> buffer(new char[1 << 16]);
  while (true) {
    long n = process_.Read(buffer.get(), 1 << 16);
    if (n <= 0) break;
    pending.append(buffer.get(), size_t(n));
    size_t start = 0;
    for (size_t end; (end = pending.find('\0', start)) != std::string::npos; start = end + 1)
      Dispatch(pending.substr(start, end - start));
    pending.erase(0, start);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
}

void DevToolsConnection::Dispatch(const std::string& text) {
  Json::Value message;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &message, nullptr) || !message.isObject()) return;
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
