/*
 * Sends GET and POST requests through libcurl to a loopback server and checks both ends: what the
 * client reports and what the server recorded. A request object is built with its URL, CA file and
 * time limits, request runs it, and response, status, last code and error text are read
 * afterwards. Success needs a completed transfer and a status that is neither a redirect nor an
 * error, but the body received is kept either way. A subclass reaches into the write callback, and
 * certificates made during the run serve the HTTPS cases.
 */
#include "foundation/net/CurlHttpBase.h"

#include <cstdlib>
#include <stdexcept>

#include "foundation/net/CurlInclude.h"
#include "tests/support/net/NetTestUtil.h"
#include "tests/support/GTest.h"

namespace {

using testnet::LoopbackServer;
using testnet::Request;
using testnet::Response;

Response Echo(const Request& request) {
  Response response;
  // The separators are added even when the body is empty, so a GET of /hello comes back with a
  // trailing space.
  response.body = request.method + " " + request.target + " " + request.body;
  response.headers.push_back({"X-Reply", "yes"});
  return response;
}

TEST(CCurlHttpQuery, GetSendsTheHeadersOnceOnEveryRequest) {
  LoopbackServer server(Echo);
  ASSERT_TRUE(server.ok());
  CCurlHttpQuery query(server.Url("/hello"), "", 5000, 10000, false);
  ASSERT_TRUE(query.appendHeader("X-Custom: 1"));
  // The second round uses the same object again: headers must not pile up, and the response must
  // hold the new body without the earlier one.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(query.request()) << testsupport::ToUtf8(query.GetErrorText());
    EXPECT_EQ(std::string(query.getResponse()), "GET /hello ");
    EXPECT_EQ(query.getStatusCode(), 200);
    EXPECT_TRUE(query.isSuccess());
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    // The count reveals a header sent twice, which a look at its value alone would not show.
    EXPECT_EQ(request.header_counts.at("connection"), 1);
    EXPECT_EQ(request.headers.at("connection"), "keep-alive");
    EXPECT_EQ(request.header_counts.at("cache-control"), 1);
    EXPECT_EQ(request.headers.at("x-custom"), "1");
  }
}

struct StatusCase {
  int status;
  bool succeeds;
};

class CCurlHttpStatus : public ::testing::TestWithParam<StatusCase> {};

// The transfer itself completes in these cases, so the status decides: 200 and 201 succeed, while
// 302, 307 and the error codes fail.
TEST_P(CCurlHttpStatus, ErrorsAndRedirectsFailWithAText) {
  const int status = GetParam().status;
  LoopbackServer server([status](const Request&) {
    Response response;
    response.status = status;
    response.body = "page " + std::to_string(status);
    // Gives redirects a target, so that following one would show up as a second request.
    if (status / 100 == 3) response.headers.push_back({"Location", "/elsewhere"});
    return response;
  });
  CCurlHttpQuery query(server.Url("/s"), "", 5000, 10000, false);
  EXPECT_EQ(query.request(), GetParam().succeeds);
  EXPECT_EQ(query.getStatusCode(), status);
  EXPECT_EQ(std::string(query.getResponse()), "page " + std::to_string(status));  // the body is kept
  // The error text is empty exactly when the request is expected to succeed.
  EXPECT_EQ(std::u16string(query.GetErrorText()).empty(), GetParam().succeeds);
  EXPECT_EQ(server.Requests().size(), 1u);  // a redirect is not followed
}

INSTANTIATE_TEST_SUITE_P(Cases, CCurlHttpStatus,
                         ::testing::Values(StatusCase{200, true}, StatusCase{201, true}, StatusCase{302, false},
                                           StatusCase{307, false}, StatusCase{400, false}, StatusCase{404, false},
                                           StatusCase{500, false}));

TEST(CCurlHttpQuery, UrlReachesTheServerWithPlusAndEscapesIntact) {
  LoopbackServer server(Echo);
  CCurlHttpQuery query(server.Url("/p?q=a+b%2Bc d&x=\xE4\xB8\xAD"), "", 5000, 10000, false);
  ASSERT_TRUE(query.request());
  ASSERT_EQ(server.Requests().size(), 1u);
  // The plus and the existing %2B arrive unchanged, the space becomes %20, and the three UTF-8
  // bytes become %E4%B8%AD. Escaping the percent sign again would have turned %2B into %252B.
  EXPECT_EQ(server.Requests()[0].target, "/p?q=a+b%2Bc%20d&x=%E4%B8%AD");
}

struct PostCase {
  const char* label;
  std::string body;
};

class CCurlHttpPostBody : public ::testing::TestWithParam<PostCase> {};

TEST_P(CCurlHttpPostBody, IsSentWholeWithItsSize) {
  LoopbackServer server(Echo);
  CCurlHttpPost post(server.Url("/up"), "", 5000, 10000, false);
  post.setPostData(GetParam().body);
  ASSERT_TRUE(post.request()) << testsupport::ToUtf8(post.GetErrorText());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const Request& got = requests[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.body, GetParam().body) << GetParam().label;
  // The announced length is the byte count of the body, zero bytes included: 4 for the zero byte
  // case and 0 for the empty one.
  EXPECT_EQ(got.headers.at("content-length"), std::to_string(GetParam().body.size()));
}

// The explicit 4 keeps the string whole; built from the literal alone it would end at the first
// zero byte and hold one character.
INSTANTIATE_TEST_SUITE_P(Cases, CCurlHttpPostBody,
                         ::testing::Values(PostCase{"text", "a=1&b=2"}, PostCase{"zero byte", std::string("a\0b\0", 4)},
                                           PostCase{"empty", ""}, PostCase{"large", std::string(300000, 'z')}));

TEST(CCurlHttpQuery, TimeOutFailsWithTheCode) {
  LoopbackServer server([](const Request&) {
    Response response;
    response.delay_ms = 5000;
    return response;
  });
  // The answer is held back for 5000 ms, longer than either limit given here, so the request ends
  // by time-out.
  CCurlHttpQuery query(server.Url("/slow"), "", 2000, 300, false);
  EXPECT_FALSE(query.request());
  EXPECT_EQ(query.getLastCode(), CURLE_OPERATION_TIMEDOUT);
  EXPECT_FALSE(std::u16string(query.GetErrorText()).empty());
}

TEST(CCurlHttpQuery, FailedTransferKeepsWhatArrived) {
  LoopbackServer server([](const Request&) {
    Response response;
    response.body = std::string(1000, 'x');
    // The body is 1000 bytes, but the server halts after 10. The time-out then finds 10 bytes
    // stored, and they stay readable after the failure.
    response.stall_after = 10;
    return response;
  });
  // Long enough for the first bytes to arrive on a busy machine; the line
  // is held until the client gives up.
  CCurlHttpQuery query(server.Url("/cut"), "", 2000, 2500, false);
  EXPECT_FALSE(query.request());
  EXPECT_EQ(query.getLastCode(), CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(query.getResponseSize(), 10u);
}

TEST(CCurlHttpQuery, RefusedConnectionFails) {
  // Outlives the block below. The server is destroyed there, so the URL points to a port that no
  // longer listens.
  std::string url;
  {
    LoopbackServer server(Echo);
    url = server.Url("/gone");
  }
  CCurlHttpQuery query(url, "", 2000, 5000, false);
  EXPECT_FALSE(query.request());
  EXPECT_EQ(query.getLastCode(), CURLE_COULDNT_CONNECT);
}

TEST(CCurlHttpQuery, OtherSchemesAreRefused) {
  // A file URL is refused by its scheme before any content is read, hence the response size of 0.
  CCurlHttpQuery query("file:///etc/hostname", "", 2000, 5000, false);
  EXPECT_FALSE(query.request());
  EXPECT_EQ(query.getLastCode(), CURLE_UNSUPPORTED_PROTOCOL);
  EXPECT_EQ(query.getResponseSize(), 0u);
}

TEST(CCurlHttpQuery, EmptyProxyMeansNoProxyEvenWithOneInTheEnvironment) {
  LoopbackServer server(Echo);
  // libcurl takes this variable as its proxy unless the request overrides it. It is set before the
  // query is built and removed before the result is checked, so a failed check does not leave it
  // behind for later tests.
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  CCurlHttpQuery query(server.Url("/direct"), "", 2000, 5000, false);
  const bool ok = query.request();
  unsetenv("http_proxy");
  EXPECT_TRUE(ok) << testsupport::ToUtf8(query.GetErrorText());
}

// Calls back into its own request from libcurl's write callback, or throws
// there.
class ReentrantQuery : public CCurlHttpQuery {
 public:
  using CCurlHttpQuery::CCurlHttpQuery;
  // Runs while the outer request is still active. The nested call must return false straight away;
  // the base class then stores the data, so the outer response is complete.
  size_t onWrite(const char* data, size_t size, size_t count) override {
    // An exception must not unwind through libcurl's C code; it has to come out as a failed
    // request with a write error.
    if (throw_in_callback) throw std::runtime_error("callback failure");
    nested_result = request();
    return CCurlHttpQuery::onWrite(data, size, count);
  }
  bool throw_in_callback = false;
  // -1 means that no nested call was made, so a 0 proves that one ran and returned false.
  int nested_result = -1;
};

TEST(CCurlHttpQuery, BusyRequestReturnsFalseAndDisturbsNothing) {
  LoopbackServer server(Echo);
  ReentrantQuery query(server.Url("/busy"), "", 2000, 5000, false);
  ASSERT_TRUE(query.request());
  EXPECT_EQ(query.nested_result, 0);
  EXPECT_EQ(std::string(query.getResponse()), "GET /busy ");
  // The nested call sent nothing: the server saw the outer request alone.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(CCurlHttpQuery, ExceptionInACallbackFailsTheRequest) {
  LoopbackServer server(Echo);
  ReentrantQuery query(server.Url("/throw"), "", 2000, 5000, false);
  query.throw_in_callback = true;
  EXPECT_FALSE(query.request());
  EXPECT_EQ(query.getLastCode(), CURLE_WRITE_ERROR);
}

TEST(CCurlHttpQuery, EmptyBodyIsASuccess) {
  // With no body the write callback has no data to store, so success must not depend on it.
  LoopbackServer server([](const Request&) { return Response{}; });
  CCurlHttpQuery query(server.Url("/empty"), "", 2000, 5000, false);
  EXPECT_TRUE(query.request()) << testsupport::ToUtf8(query.GetErrorText());
  EXPECT_EQ(query.getResponseSize(), 0u);
}

// HTTPS against a loopback server with a certificate made for this run.
struct TlsCase {
  const char* label;
  const char* server_alt_name;
  bool trust_server_cert;  // else the CA file holds another certificate
  // When false, an empty CA path is passed and libcurl turns to the platform's store, which does
  // not know a certificate made for this run.
  bool use_ca_file;
  bool succeeds;
};

class CCurlHttpTls : public ::testing::TestWithParam<TlsCase> {};

TEST_P(CCurlHttpTls, VerifiesTheServer) {
  const TlsCase& c = GetParam();
  testsupport::TempFolder folder;
  const auto identity = testnet::TlsIdentity::Make(c.server_alt_name);
  // Made out to the matching address but a separate identity, so a CA file holding it fails over
  // the issuer and not over the name.
  const auto other = testnet::TlsIdentity::Make("IP:127.0.0.1");
  LoopbackServer server(Echo, &identity);
  ASSERT_TRUE(server.ok());
  const std::string ca = c.use_ca_file
                             ? testnet::WriteCaFile(folder, u"ca.pem", c.trust_server_cert ? identity : other)
                             : std::string();
  CCurlHttpQuery query(server.Url("/tls"), ca, 5000, 10000, false);
  EXPECT_EQ(query.request(), c.succeeds) << c.label << ": " << testsupport::ToUtf8(query.GetErrorText());
  if (c.succeeds) {
    EXPECT_EQ(std::string(query.getResponse()), "GET /tls ");
  } else {
    // Without a CA bundle installed libcurl cannot even load the platform's
    // store; either way the server is not trusted.
    EXPECT_THAT(query.getLastCode(), ::testing::AnyOf(CURLE_PEER_FAILED_VERIFICATION, CURLE_SSL_CACERT_BADFILE))
        << c.label;
  }
}

// The three failing cases each differ from the first in one condition: the CA file's content, the
// certificate's name or the use of a CA file. A failure therefore points to that one check.
INSTANTIATE_TEST_SUITE_P(
    Cases, CCurlHttpTls,
    ::testing::Values(TlsCase{"trusted", "IP:127.0.0.1", true, true, true},
                      TlsCase{"other issuer", "IP:127.0.0.1", false, true, false},
                      TlsCase{"name mismatch", "DNS:other.invalid", true, true, false},
                      TlsCase{"platform store", "IP:127.0.0.1", true, false, false}));

}  // namespace
