/*
 * Checks four questions asked of a UTF-16 address: whether it is a web address, whether it is an
 * https one, whether a service may be reached at it, and what its origin is. The first and last
 * run from parameter tables, the other two from loops over accepted and refused addresses. The
 * refused lists matter most, since they hold addresses that look almost right and must still fail.
 */
#include "foundation/net/WebUrl.h"

#include "tests/support/GTest.h"

namespace {

struct WebUrlCase {
  std::u16string url;
  bool web;
};

class WebUrlTest : public ::testing::TestWithParam<WebUrlCase> {};

TEST_P(WebUrlTest, OnlyHttpAndHttpsWithAHostAndNothingThatEndsTheAddress) {
  EXPECT_EQ(IsWebUrl(GetParam().url), GetParam().web);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebUrlTest,
    ::testing::Values(WebUrlCase{u"http://h", true}, WebUrlCase{u"https://h/p?q=1", true},
                      WebUrlCase{u"HTTPS://H/中文", true}, WebUrlCase{u"hTtP://127.0.0.1:8/", true},
                      WebUrlCase{u"", false}, WebUrlCase{u"http://", false}, WebUrlCase{u"https:///x", false},
                      WebUrlCase{u"http:/h", false}, WebUrlCase{u"httpx://h", false},
                      WebUrlCase{u"file:///c:/x.exe", false}, WebUrlCase{u"javascript:alert(1)", false},
                      WebUrlCase{u"C:\\windows\\notepad.exe", false}, WebUrlCase{u"http://h/a b", false},
                      WebUrlCase{u"http://h/\"x", false}, WebUrlCase{u"http://h/\n", false},
                      WebUrlCase{u"http://h/\x7f", false}, WebUrlCase{u" http://h", false}));

TEST(SecureWebUrlTest, OnlyHttps) {
  EXPECT_TRUE(IsSecureWebUrl(u"https://h/p"));
  EXPECT_TRUE(IsSecureWebUrl(u"HTTPS://127.0.0.1:8443/"));
  for (const char16_t* url : {u"http://h/", u"https://", u"https:///x", u"ftp://h/", u"https://h/a b", u" https://h"})
    EXPECT_FALSE(IsSecureWebUrl(url)) << std::u16string(url).size();
}

// A service address is trusted over https, or over http only where no
// network is between (this machine).
TEST(TrustedServiceUrlTest, HttpsOrThisMachineOnly) {
  for (const char16_t* url : {u"https://app.zavro.example/", u"HTTPS://h:8443/x", u"http://127.0.0.1:8080/",
                              u"http://127.1.2.3/", u"http://localhost:81/p", u"http://[::1]:8080/",
                              u"http://[::1]/", u"http://user@127.0.0.1/"})
    EXPECT_TRUE(IsTrustedServiceUrl(url)) << testing::PrintToString(std::u16string(url));
  for (const char16_t* url : {u"http://app.zavro.example/", u"http://log.zavro.example", u"http://127.0.0.1.example/",
                              u"http://127.0.0.1@evil.example/", u"http://127.0.0/", u"http://127..0.1/",
                              u"http://1270.0.0.1/", u"http://127.0.0.1.5/", u"http://localhost.example/",
                              u"http://[::1].example/", u"http://10.0.0.1/", u"ftp://127.0.0.1/", u"",
                              u"javascript:alert(1)"})
    EXPECT_FALSE(IsTrustedServiceUrl(url)) << testing::PrintToString(std::u16string(url));
}

struct OriginCase {
  std::u16string url;
  std::u16string origin;
};

class WebOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(WebOriginTest, IsWhatTheBrowserCallsThePagesOrigin) { EXPECT_EQ(WebOrigin(GetParam().url), GetParam().origin); }

INSTANTIATE_TEST_SUITE_P(
    Cases, WebOriginTest,
    ::testing::Values(OriginCase{u"https://app.zavro.example/", u"https://app.zavro.example"},
                      OriginCase{u"HTTPS://App.Example:443/x?y#z", u"https://app.example"},
                      OriginCase{u"http://127.0.0.1:8080/Index/Ad?a=1", u"http://127.0.0.1:8080"},
                      OriginCase{u"http://h:80", u"http://h"}, OriginCase{u"https://h:0080/", u"https://h:80"},
                      OriginCase{u"http://h?q", u"http://h"}, OriginCase{u"http://h#f", u"http://h"},
                      OriginCase{u"http://user:pw@h:81/", u"http://h:81"},
                      OriginCase{u"http://[::1]:8080/", u"http://[::1]:8080"}, OriginCase{u"http://[::1]/", u"http://[::1]"},
                      OriginCase{u"http://h:/", u"http://h"}, OriginCase{u"http://h:8x/", u""},
                      OriginCase{u"http://h:65536/", u""}, OriginCase{u"http://:80/", u""},
                      OriginCase{u"file:///c:/x", u""}, OriginCase{u"javascript:alert(1)", u""}));

}  // namespace
