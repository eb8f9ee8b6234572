// The HTTP/1.1 test server on 127.0.0.1 of every test that needs one,
// optionally speaking TLS with a certificate made at test time. It keeps
// every request it reads and answers from its routes (fixed answers by
// path), else from its handler or its one fixed answer. Each connection is
// served on a Win32 thread of its own (a browser opens connections it may
// never use), answers one request and closes. Every wait is bounded and ends
// when the server stops; destruction stops and joins everything.
//
// This header names no Windows or socket types: the server half is built on
// the Linux sockets libcurl uses, so it can hand them to OpenSSL directly.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testnet {

struct Request {
  std::string method;
  std::string target;  // as sent, not decoded
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  // How many times a header name appeared.
  std::map<std::string, int> header_counts;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool chunked = false;     // Transfer-Encoding: chunked, no length
  int delay_ms = 0;         // wait before answering
  size_t piece = 0;         // send the body in pieces of this size (0: at once)
  int piece_delay_ms = 0;   // wait between pieces
  size_t stall_after = std::string::npos;  // send this many body bytes, then hold the line
  bool hold = false;        // answer nothing: hold the line until the peer or the server goes
};

// A self-signed certificate and its key, in PEM.
struct TlsIdentity {
  std::string cert_pem;
  std::string key_pem;
  // subject_alt is an X509v3 alternative name list such as "IP:127.0.0.1".
  static TlsIdentity Make(const std::string& subject_alt);
};

class LoopbackServer {
 public:
  using Handler = std::function<Response(const Request&)>;

  // Answers what no route takes with this status and body (plain text).
  explicit LoopbackServer(int status = 200, std::string body = "ok");
  // Answers what no route takes through handler.
  explicit LoopbackServer(Handler handler, const TlsIdentity* tls = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool ok() const { return listen_fd_ >= 0; }
  int port() const { return port_; }
  // Requests for path (the target without its query) get this answer; a
  // held route never answers (for time-outs).
  void Route(const std::string& path, int status, std::string body,
             std::string content_type = "text/html; charset=utf-8");
  void HoldRoute(const std::string& path);

  // "http://127.0.0.1:port" + path (https with TLS).
  std::string Url(const std::string& path = "") const;
  std::u16string WideUrl(const std::string& path = "") const;
  std::vector<Request> Requests();
  // Waits until at least count requests have been read.
  bool WaitForRequests(size_t count, int timeout_ms = 10000);

 private:
  struct Impl;
  void AcceptLoop();
  void Serve(int fd);
  Response Answer(const Request& request);

  Handler handler_;
  std::map<std::string, Response> routes_;  // under lock_
  std::unique_ptr<Impl> impl_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  std::vector<Request> requests_;
};

// Win32 threads for the server (defined where windows.h may be seen).
void* StartTestThread(std::function<void()> fn);
void JoinTestThread(void* thread);

}  // namespace testnet
