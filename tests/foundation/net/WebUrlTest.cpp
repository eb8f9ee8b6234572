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

}  // namespace
