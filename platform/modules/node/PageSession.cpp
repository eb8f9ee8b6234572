/*
 * Passes a view's messages to the browser in order through one queue: Send appends, and SendKept
 * empties it from the front while the session is open and no holding message awaits its answer.
 * Open and Released start it again, and Close ends it for good. mutex_ guards the queue, the state
 * and the session name.
 */
#include "platform/modules/node/PageSession.h"

namespace node {

bool PageSession::Send(const std::string& method, const Json::Value& params, Reply reply, bool hold) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == State::kClosed) return false;
  kept_.push_back(Message{method, params, std::move(reply), hold});
  // True also covers a message that only waits in the queue; false here means the last one written
  // failed.
  return SendKept();
}

bool PageSession::Call(const std::string& method, const Json::Value& params, Json::Value* result, DWORD wait_ms) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State::kOpen) {
      // Carried out in order once the page is there; nobody waits for it.
      if (state_ == State::kWaiting) kept_.push_back(Message{method, params, {}, false});
      return false;
    }
  }
  // The block above has let go of the lock, because Send takes the same mutex and would deadlock.
  AnswerWait wait;
  return Send(method, params, wait.Receiver()) && wait.Wait(wait_ms, result);
}

void PageSession::SetSession(const std::string& session) {
  std::lock_guard<std::mutex> lock(mutex_);
  session_ = session;
}

void PageSession::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A closed session stays closed, even if the page's attaching finishes late.
  if (state_ != State::kWaiting) return;
  state_ = State::kOpen;
  opened_ = true;
  SendKept();
}

void PageSession::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = State::kClosed;
  kept_.clear();
}

bool PageSession::WasOpened() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_;
}

std::string PageSession::Session() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_;
}

bool PageSession::SendKept() {
  bool written = true;
  while (state_ == State::kOpen && !held_ && !kept_.empty()) {
    Message message = std::move(kept_.front());
    kept_.pop_front();
    // Set before Write, which clears it again on failure; the other order would leave the queue
    // held with no answer to come.
    held_ = message.hold;
    written = Write(std::move(message));
  }
  return written;
}

bool PageSession::Write(Message message) {
  Reply reply = std::move(message.reply);
  if (message.hold) {
    // The answer (or the browser's end) lets the rest go.
    std::weak_ptr<PageSession> weak = weak_from_this();
    // The weak pointer lets the session go while an answer is pending. The inner reply runs first
    // and without the lock, so it may call Send itself, and what it sends queues behind what is
    // kept.
    reply = [weak, inner = std::move(reply)](const Json::Value& answer) {
      if (inner) inner(answer);
      if (auto self = weak.lock()) self->Released();
    };
  }
  // Sent while the lock is held, so the order stays the view's. A reply
  // never runs inside Send.
  if (connection_.Send(message.method, message.params, session_, std::move(reply))) return true;
  held_ = false;
  return false;
}

void PageSession::Released() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = false;
  SendKept();
}

}  // namespace node
