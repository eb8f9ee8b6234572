// A small HTTP/1.1 server on 127.0.0.1 for the network tests, optionally
// speaking TLS with a certificate made at test time. Each connection is
// served on a Win32 thread of its own, answers one request and closes.
// Every wait is bounded; destruction stops and joins everything.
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

  explicit LoopbackServer(Handler handler, const TlsIdentity* tls = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool ok() const { return listen_fd_ >= 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:port" + path (https with TLS).
  std::string Url(const std::string& path) const;
  std::vector<Request> Requests();

 private:
  struct Impl;
  void AcceptLoop();
  void Serve(int fd);

  Handler handler_;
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
