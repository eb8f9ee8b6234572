#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/platform/modules/LoopbackHttpServer.h"

#include "foundation/base/Win32Thread.h"

#include <algorithm>

namespace testsupport {
namespace {

// Reads until the headers and the body announced by Content-Length are in,
// the peer closes, the deadline passes or the server stops.
bool ReadRequest(SOCKET s, LoopbackHttpServer::Request& request, bool& sent_continue, HANDLE stop) {
  std::string data;
  // Five seconds for the whole request, not for each read.
  DWORD deadline = GetTickCount() + 5000;
  size_t header_end = std::string::npos;
  size_t wanted = 0;
  while (true) {
    if (header_end == std::string::npos) {
      header_end = data.find("\r\n\r\n");
      if (header_end != std::string::npos) {
        std::string head = data.substr(0, header_end);
        // Lowering keeps the length, so a position found in this copy is also valid in head. The
        // 17 below is the length of "\r\ncontent-length:". Without that header wanted stays 0 and
        // the request ends at the blank line.
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        size_t at = lower.find("\r\ncontent-length:");
        if (at != std::string::npos) wanted = std::strtoul(head.c_str() + at + 17, nullptr, 10);
        // A client that sends this header may hold back its body until it gets the interim answer.
        // The size less one leaves out the terminating null.
        if (!sent_continue && lower.find("\r\nexpect: 100-continue") != std::string::npos) {
          const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
          send(s, kContinue, sizeof kContinue - 1, 0);
          sent_continue = true;
        }
        size_t line_end = head.find("\r\n");
        std::string first = head.substr(0, line_end);
        // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, which gives the method "GET" and the
        // target "/a?b".
        size_t sp1 = first.find(' ');
        size_t sp2 = first.find(' ', sp1 + 1);
        request.method = first.substr(0, sp1);
        request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        request.headers = line_end == std::string::npos ? std::string() : head.substr(line_end + 2);
      }
    }
    // The 4 skips the blank line's "\r\n\r\n". Bytes beyond the announced body are dropped.
    if (header_end != std::string::npos && data.size() >= header_end + 4 + wanted) {
      request.body = data.substr(header_end + 4, wanted);
      return true;
    }
    DWORD now = GetTickCount();
    // The signed difference stays right when the tick count wraps: a deadline of 0x10 seen at
    // 0xFFFFFFF0 still leaves 32 ms.
    if (static_cast<LONG>(deadline - now) <= 0 || WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // Waits in slices of 100 ms so that the deadline and the stop event are looked at in between.
    timeval wait = {0, 100000};
    if (select(0, &set, nullptr, nullptr, &wait) <= 0) continue;
    char buffer[4096];
    int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(int status, std::string answer) : status_(status), answer_(std::move(answer)) {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname then reads the choice back into
  // address.
  address.sin_port = 0;
  int length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 8) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(s);
    return;
  }
  listener_ = s;
  // Manual reset, so one SetEvent releases every waiting thread and stays set for later checks.
  // arrived_ resets itself after releasing one waiter.
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  arrived_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  thread_ = StartWin32Thread([this] { Serve(); });
  // The socket is already listening, so a client may connect at once, even before Serve first
  // runs.
  if (thread_) port_ = ntohs(address.sin_port);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The order matters: Serve adds to connections_ without a lock, so its thread must end before
  // the list is walked. The events are closed only after the threads that use them have been
  // joined.
  if (stop_) SetEvent(stop_);
  JoinAndCloseThread(thread_);
  for (HANDLE connection : connections_) JoinAndCloseThread(connection);
  if (listener_ != ~uintptr_t{0}) closesocket(static_cast<SOCKET>(listener_));
  if (stop_) CloseHandle(stop_);
  if (arrived_) CloseHandle(arrived_);
  WSACleanup();
}

void LoopbackHttpServer::Route(const std::string& path, int status, std::string body, std::string content_type) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = Answer{status, std::move(content_type), std::move(body), false};
}

void LoopbackHttpServer::HoldRoute(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the hold flag counts here; the status and the texts are never sent.
  routes_[path] = Answer{0, {}, {}, true};
}

LoopbackHttpServer::Answer LoopbackHttpServer::AnswerFor(const std::string& target) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Routes are matched without the query, so "/a?x=1" finds "/a". With no '?' the whole target is
  // used. The answer is returned as a copy, so a later Route call can't change it while it is
  // being sent.
  auto it = routes_.find(target.substr(0, target.find('?')));
  if (it != routes_.end()) return it->second;
  return Answer{status_, "text/plain; charset=utf-8", answer_, false};
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::u16string LoopbackHttpServer::WideUrl(const std::string& path) const {
  std::string narrow = Url(path);
  // Widens byte by byte, which is correct only for ASCII paths.
  return std::u16string(narrow.begin(), narrow.end());
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy, because connection threads may still be adding requests.
  return requests_;
}

bool LoopbackHttpServer::WaitForRequests(size_t count, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (true) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (requests_.size() >= count) return true;
    }
    DWORD spent = GetTickCount() - start;
    if (spent >= timeout_ms) return false;
    // The lock is released before waiting so that connection threads can record. Several arrivals
    // can merge into one signal, so the count is checked again after each wait, at least every 100
    // ms.
    WaitForSingleObject(arrived_, std::min<DWORD>(100, timeout_ms - spent));
  }
}

void LoopbackHttpServer::Serve() {
  SOCKET listener = static_cast<SOCKET>(listener_);
  while (WaitForSingleObject(stop_, 0) != WAIT_OBJECT_0) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener, &set);
    // Wakes every 50 ms to look at stop_, as select does not watch the event.
    timeval wait = {0, 50000};
    if (select(0, &set, nullptr, nullptr, &wait) <= 0) continue;
    SOCKET client = accept(listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    // A thread for each connection keeps a held route from blocking the other requests.
    HANDLE connection = StartWin32Thread([this, client] { HandleConnection(client); });
    if (connection) connections_.push_back(connection);
    else closesocket(client);
  }
}

void LoopbackHttpServer::HandleConnection(uintptr_t socket_value) {
  SOCKET s = static_cast<SOCKET>(socket_value);
  Request request;
  bool sent_continue = false;
  if (ReadRequest(s, request, sent_continue, stop_)) {
    Answer answer = AnswerFor(request.target);
    {
      // Recorded before the answer goes out, so a client that has its reply will find its request
      // in Requests().
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(std::move(request));
    }
    SetEvent(arrived_);
    if (answer.hold) {
      // Keeps the connection open without an answer until the server is destroyed, then closes it
      // with nothing sent.
      WaitForSingleObject(stop_, INFINITE);
    } else {
      std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " Status\r\nContent-Type: " +
                          answer.content_type + "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + answer.body;
      send(s, reply.data(), static_cast<int>(reply.size()), 0);
    }
  }
  shutdown(s, SD_SEND);
  closesocket(s);
}

}  // namespace testsupport
