/*
 * Runs a small HTTP server on threads of its own. The accept loop starts one thread for each
 * connection, which does the TLS handshake if there is a certificate, reads one request, records
 * it, picks an answer, sends it and closes the line. Routes and recorded requests are shared with
 * the test under lock_, while the list of connection threads has its own lock in Impl. Waits are
 * cut into short polls that check stopping_, which is how the destructor gets the threads to
 * finish before it frees what they use.
 */
#include "tests/support/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

// OpenSSL, like libcurl, must see the Linux configuration it was built with.
#include "platform/core/LinuxHeadersBegin.h"
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace testnet {
namespace {

// Serves as the socket send and receive time-out, the deadline for reading a whole request and the
// limit of a stalled answer.
constexpr int kIoTimeoutMs = 10000;
// A held line waits for the test's own time-out, which may be long.
constexpr int kHoldMs = 120000;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sleeps up to ms in short steps, ending early when the server stops.
void Pause(int ms, const std::atomic<bool>& stopping) {
  const long long end = NowMs() + ms;
  while (!stopping && NowMs() < end) {
    // With no descriptors poll is just a 5 ms sleep, so a stop is noticed quickly.
    poll(nullptr, 0, 5);
  }
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values.
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// One connection, plain or TLS.
class Line {
 public:
  // Line borrows the socket and the TLS session; Serve closes and frees them.
  Line(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
  bool Send(const std::string& data) {
    size_t sent = 0;
    // Either call may take only part of the data, so the rest is offered again. Empty data
    // succeeds without a write.
    while (sent < data.size()) {
      const int n = ssl_ ? SSL_write(ssl_, data.data() + sent, static_cast<int>(data.size() - sent))
                         : static_cast<int>(send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL));
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  int Receive(char* buffer, int size) {
    return ssl_ ? SSL_read(ssl_, buffer, size) : static_cast<int>(recv(fd_, buffer, static_cast<size_t>(size), 0));
  }
  // Waits until the peer closes or the server stops (bounded); what the
  // peer sends meanwhile is read and dropped.
  void Hold(const std::atomic<bool>& stopping, int limit_ms = kIoTimeoutMs) {
    const long long end = NowMs() + limit_ms;
    while (!stopping && NowMs() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) {
        char buffer[512];
        // Read from the raw socket even under TLS, since the bytes are thrown away. A result of 0
        // means that the peer has closed.
        const ssize_t n = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
      }
    }
  }
  // True once there is something to read; false when the server stops or
  // the deadline passes first (a browser opens lines it never uses).
  bool WaitReadable(const std::atomic<bool>& stopping, long long end) {
    // Bytes OpenSSL has already decrypted no longer show up in poll. After a 4096-byte read from a
    // larger record, waiting on the socket alone could miss the rest.
    if (ssl_ && SSL_pending(ssl_) > 0) return true;
    while (!stopping && NowMs() < end) {
      pollfd p{fd_, POLLIN, 0};
      const int n = poll(&p, 1, 20);
      if (n > 0) return true;
      if (n < 0 && errno != EINTR) return false;
    }
    return false;
  }

 private:
  int fd_;
  SSL* ssl_;
};

// Fails when the peer closes, the server stops, the single deadline for head and body passes, the
// head grows past 64 KB without ending, or the first line lacks its two spaces.
bool ReadRequest(Line& line, Request& request, const std::atomic<bool>& stopping) {
  const long long end = NowMs() + kIoTimeoutMs;
  std::string data;
  char buffer[4096];
  size_t head_end;
  // The blank line may be split between two reads, so the search covers all the data collected so
  // far.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > 65536 || !line.WaitReadable(stopping, end)) return false;
    const int n = line.Receive(buffer, sizeof(buffer));
    if (n <= 0) return false;
    data.append(buffer, static_cast<size_t>(n));
  }
  const std::string head = data.substr(0, head_end);
  // The read that completed the head may already have brought the start of the body.
  std::string body = data.substr(head_end + 4);
  size_t at = head.find("\r\n");
  const std::string first = head.substr(0, at);
  // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, which gives the method "GET" and the six
  // characters "/a?x=1" as target.
  const size_t sp1 = first.find(' ');
  const size_t sp2 = first.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
  request.method = first.substr(0, sp1);
  request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  // at stands on the line break before the next header, hence the + 2. When a name is repeated the
  // last value wins, and header_counts shows the repetition.
  while (at != std::string::npos) {
    const size_t next = head.find("\r\n", at + 2);
    const std::string header = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    const size_t colon = header.find(':');
    if (colon != std::string::npos) {
      const std::string name = Lower(header.substr(0, colon));
      size_t value_at = colon + 1;
      while (value_at < header.size() && header[value_at] == ' ') ++value_at;
      request.headers[name] = header.substr(value_at);
      ++request.header_counts[name];
    }
    at = next;
  }
  // A client that sent this header may hold its body back until it gets the interim answer, so
  // this must come before the body is read.
  if (Lower(request.headers["expect"]) == "100-continue") line.Send("HTTP/1.1 100 Continue\r\n\r\n");
  const size_t length = request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
  while (body.size() < length) {
    if (!line.WaitReadable(stopping, end)) return false;
    const int n = line.Receive(buffer, sizeof(buffer));
    if (n <= 0) return false;
    body.append(buffer, static_cast<size_t>(n));
  }
  // Anything past the declared length is dropped, as a connection serves a single request.
  request.body = body.substr(0, length);
  return true;
}

std::string Hex(size_t n) {
  // Chunk sizes are written in hexadecimal: 4096 becomes "1000".
  char buffer[32];
  snprintf(buffer, sizeof(buffer), "%zx", n);
  return buffer;
}

void SendResponse(Line& line, const Request& request, const Response& response, const std::atomic<bool>& stopping) {
  if (response.hold) {
    line.Hold(stopping, kHoldMs);
    return;
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  bool has_length = false;
  for (const auto& [name, value] : response.headers) {
    head += name + ": " + value + "\r\n";
    // A length given by the response is kept as it is, so an answer can announce a size other than
    // that of its body.
    if (Lower(name) == "content-length") has_length = true;
  }
  if (response.chunked) {
    head += "Transfer-Encoding: chunked\r\n";
  } else if (!has_length) {
    head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  // A HEAD answer carries the same headers, length included, but no body.
  if (!line.Send(head) || request.method == "HEAD") return;
  // With stall_after 7, piece 3 and a body of 10 bytes, limit is 7 and the parts are 3, 3 and 1
  // bytes long; then the line is held. Without stall_after, npos makes limit the full body size.
  const size_t limit = std::min(response.stall_after, response.body.size());
  const size_t piece = response.piece ? response.piece : std::max<size_t>(limit, 1);
  for (size_t at = 0; at < limit && !stopping; at += piece) {
    const std::string part = response.body.substr(at, std::min(piece, limit - at));
    if (!line.Send(response.chunked ? Hex(part.size()) + "\r\n" + part + "\r\n" : part)) return;
    if (response.piece_delay_ms) Pause(response.piece_delay_ms, stopping);
  }
  // A stalled chunked answer returns here without its closing chunk, so the client sees it as
  // unfinished.
  if (response.stall_after != std::string::npos) {
    line.Hold(stopping);
    return;
  }
  if (response.chunked) line.Send("0\r\n\r\n");
}

}  // namespace

// Keeps the OpenSSL context and the thread handles out of the header. acceptor stays null when the
// socket could not be set up.
struct LoopbackServer::Impl {
  SSL_CTX* ctx = nullptr;
  std::mutex lock;
  void* acceptor = nullptr;
  std::vector<void*> connections;
};

TlsIdentity TlsIdentity::Make(const std::string& subject_alt) {
  static std::atomic<long> serial{1};
  TlsIdentity identity;
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(cert, 2);
  // The counter is atomic, so identities made in one process get different serial numbers and
  // common names, even from several threads.
  const long number = serial++;
  ASN1_INTEGER_set(X509_get_serialNumber(cert), number);
  // Valid from an hour ago until a day from now, which leaves room for small clock differences.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  const std::string common = "zavro loopback " + std::to_string(number);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common.c_str()), -1,
                             -1, 0);
  // Issuer and subject are the same name because the certificate is signed with its own key.
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, subject_alt.c_str())) {
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // The signature covers the fields and extensions, so it has to come after they are all set.
  X509_sign(cert, key, EVP_sha256());
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  // data points into the BIO's own memory and must be copied before the BIO is freed.
  identity.cert_pem.assign(data, static_cast<size_t>(size));
  BIO_free(bio);
  bio = BIO_new(BIO_s_mem());
  // No cipher is given, so the key is written unencrypted and can be read back without a password.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  size = BIO_get_mem_data(bio, &data);
  identity.key_pem.assign(data, static_cast<size_t>(size));
  BIO_free(bio);
  X509_free(cert);
  EVP_PKEY_free(key);
  return identity;
}

LoopbackServer::LoopbackServer(int status, std::string body)
    : LoopbackServer([status, body = std::move(body)](const Request&) {
        Response response{status};
        response.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
        response.body = body;
        return response;
      }) {}

// If the socket cannot be created, bound or listened on, the constructor returns early with
// listen_fd_ still -1 and no thread started; ok() then tells the caller. tls is read only here and
// need not outlive the call.
LoopbackServer::LoopbackServer(Handler handler, const TlsIdentity* tls)
    : handler_(std::move(handler)), impl_(new Impl) {
  // OpenSSL writes to the socket without MSG_NOSIGNAL, so a peer that has gone would otherwise end
  // the process. The setting applies to the whole process.
  signal(SIGPIPE, SIG_IGN);
  if (tls) {
    impl_->ctx = SSL_CTX_new(TLS_server_method());
    BIO* bio = BIO_new_mem_buf(tls->cert_pem.data(), static_cast<int>(tls->cert_pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    bio = BIO_new_mem_buf(tls->key_pem.data(), static_cast<int>(tls->key_pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    SSL_CTX_use_certificate(impl_->ctx, cert);
    SSL_CTX_use_PrivateKey(impl_->ctx, key);
    // The context holds its own references to the certificate and key, so the local ones can go.
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // ephemeral
  socklen_t length = sizeof(address);
  // Port 0 lets the system choose a free port, and getsockname then reads which one it was.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return;
  }
  // Set before the thread starts, because AcceptLoop polls this descriptor.
  listen_fd_ = fd;
  port_ = ntohs(address.sin_port);
  impl_->acceptor = StartTestThread([this] { AcceptLoop(); });
}

// The order matters. Once the accept thread is joined no connection can be added, so the list
// taken afterwards is complete. The listening socket and TLS context are released last, when no
// server thread should need them.
LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  JoinTestThread(impl_->acceptor);
  std::vector<void*> connections;
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    connections.swap(impl_->connections);
  }
  for (void* thread : connections) JoinTestThread(thread);
  if (listen_fd_ >= 0) close(listen_fd_);
  if (impl_->ctx) SSL_CTX_free(impl_->ctx);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return std::string(impl_->ctx ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::u16string LoopbackServer::WideUrl(const std::string& path) const {
  const std::string url = Url(path);
  // Widens byte by byte, which is right for ASCII paths only.
  return std::u16string(url.begin(), url.end());
}

void LoopbackServer::Route(const std::string& path, int status, std::string body, std::string content_type) {
  Response response{status};
  response.headers = {{"Content-Type", std::move(content_type)}};
  response.body = std::move(body);
  std::lock_guard<std::mutex> guard(lock_);
  // Replaces an earlier answer for the same path; requests already being answered keep their own
  // copy.
  routes_[path] = std::move(response);
}

void LoopbackServer::HoldRoute(const std::string& path) {
  Response response;
  response.hold = true;
  std::lock_guard<std::mutex> guard(lock_);
  routes_[path] = std::move(response);
}

std::vector<Request> LoopbackServer::Requests() {
  std::lock_guard<std::mutex> guard(lock_);
  // Returns a copy, so the caller can read it while connections go on adding requests.
  return requests_;
}

bool LoopbackServer::WaitForRequests(size_t count, int timeout_ms) {
  const long long end = NowMs() + timeout_ms;
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The count is checked before the clock, so even a time-out of 0 gets one look.
      if (requests_.size() >= count) return true;
    }
    if (NowMs() >= end) return false;
    poll(nullptr, 0, 5);
  }
}

// Routes win over the handler. The lock is released before the handler runs, so a handler may call
// Route or Requests on this server. Connections have their own threads, so the handler can also
// run several times at once.
Response LoopbackServer::Answer(const Request& request) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // "/a?x=1" is looked up as "/a"; without a question mark the whole target is used.
    auto route = routes_.find(request.target.substr(0, request.target.find('?')));
    if (route != routes_.end()) return route->second;
  }
  try {
    return handler_(request);
  } catch (...) {
    // An exception must not leave the connection's thread, so the client gets a 500 instead.
    return Response{500};
  }
}

void LoopbackServer::AcceptLoop() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The short time-out lets the loop see stopping_ even when nobody connects.
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    timeval timeout{kIoTimeoutMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    void* thread = StartTestThread([this, fd] { Serve(fd); });
    std::lock_guard<std::mutex> guard(impl_->lock);
    // The handle is kept until the destructor joins it, even when the connection ended long
    // before.
    impl_->connections.push_back(thread);
  }
}

void LoopbackServer::Serve(int fd) {
  SSL* ssl = nullptr;
  if (impl_->ctx) {
    ssl = SSL_new(impl_->ctx);
    SSL_set_fd(ssl, fd);
    // A client that rejects the certificate can end up here, and nothing is recorded for it.
    if (SSL_accept(ssl) <= 0) {
      SSL_free(ssl);
      close(fd);
      return;
    }
  }
  Line line(fd, ssl);
  Request request;
  if (ReadRequest(line, request, stopping_)) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Recorded before the answer is made, so WaitForRequests also sees requests whose answer is
      // delayed or held.
      requests_.push_back(request);
    }
    const Response response = Answer(request);
    if (response.delay_ms) Pause(response.delay_ms, stopping_);
    SendResponse(line, request, response, stopping_);
  }
  if (ssl) {
    // Sends the TLS closing notice, which has to go out before the socket is shut down.
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

}  // namespace testnet
