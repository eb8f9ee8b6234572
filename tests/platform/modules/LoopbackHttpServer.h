// A small HTTP server on 127.0.0.1 for tests: it accepts on an ephemeral
// port on a thread of its own, keeps every request it reads and answers
// each with one fixed status and body, or with the route given for its
// path. Each connection is served on a thread of its own (a browser opens
// connections it may never use). Every wait is bounded.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;  // path and query as sent
    std::string headers;  // the header lines, CR LF separated
    std::string body;
  };

  explicit LoopbackHttpServer(int status = 200, std::string answer = "ok");
  // Answers requests for path (the target without its query) with this
  // status, content type and body; a held route never answers (until the
  // server goes), for time-outs.
  void Route(const std::string& path, int status, std::string body,
             std::string content_type = "text/html; charset=utf-8");
  void HoldRoute(const std::string& path);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool ok() const { return port_ != 0; }
  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path = "") const;
  std::u16string WideUrl(const std::string& path = "") const;

  std::vector<Request> Requests();
  // Waits until at least count requests have been read.
  bool WaitForRequests(size_t count, DWORD timeout_ms = 10000);

 private:
  void Serve();
  void HandleConnection(uintptr_t socket);

  struct Answer {
    int status = 200;
    std::string content_type;
    std::string body;
    bool hold = false;
  };
  Answer AnswerFor(const std::string& target);

  int status_;
  std::string answer_;
  std::map<std::string, Answer> routes_;
  std::vector<HANDLE> connections_;
  uintptr_t listener_ = ~uintptr_t{0};
  uint16_t port_ = 0;
  HANDLE thread_ = nullptr;
  HANDLE stop_ = nullptr;
  HANDLE arrived_ = nullptr;
  std::mutex mutex_;
  std::vector<Request> requests_;
};

}  // namespace testsupport
