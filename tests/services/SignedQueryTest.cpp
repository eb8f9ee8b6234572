// Signed queries: values are encoded in the query, the signature covers the
// pairs joined unencoded and the secret, and the secret never appears.
#include "tests/support/GTest.h"

#include "services/report/SignedQuery.h"

#include <map>

namespace {

// Splits a query at each "&" and each pair at its first "=". The values stay percent-encoded, and
// if a name comes twice the last one wins.
std::map<std::u16string, std::u16string> Members(const std::u16string& query) {
  std::map<std::u16string, std::u16string> members;
  size_t start = 0;
  // The comparison is <= so that a trailing "&" still gives one last, empty pair, which changes
  // the member count. After the last pair start is size + 1, which ends the loop.
  while (start <= query.size()) {
    size_t end = query.find(u'&', start);
    if (end == std::u16string::npos) end = query.size();
    std::u16string pair = query.substr(start, end - start);
    size_t eq = pair.find(u'=');
    // A pair without "=" is kept under its whole text with an empty value.
    members[pair.substr(0, eq)] = eq == std::u16string::npos ? u"" : pair.substr(eq + 1);
    start = end + 1;
  }
  return members;
}

TEST(SignedQueryTest, KnownAnswerWithReservedCharacters) {
  // Signature computed independently: MD5 of
  // "m_id=M 1&nonce_str=AbCd...012345&u_id=u&42&version_information=2.0.3+中&key=TestSecret0123456789".
  EXPECT_EQ(MakeSignedQueryForTesting(u"TestSecret0123456789", u"u&42", u"M 1", u"2.0.3+中",
                                      "AbCdEfGhIjKlMnOpQrStUvWxYz012345"),
            u"m_id=M%201&nonce_str=AbCdEfGhIjKlMnOpQrStUvWxYz012345&sign=BCA6CDB261E92FFC6738116E2060445A"
            u"&u_id=u%2642&version_information=2.0.3%2B%E4%B8%AD");
}

TEST(SignedQueryTest, TwoQueriesDifferOnlyInNonceAndSign) {
  auto first = Members(MakeSignedQuery(u"TestSecret0123456789", u"7", u"m", u"203"));
  auto second = Members(MakeSignedQuery(u"TestSecret0123456789", u"7", u"m", u"203"));
  // The counts are checked first because operator[] on a map adds a missing name with an empty
  // value, and two missing members would then compare as equal.
  ASSERT_EQ(first.size(), 5u);
  ASSERT_EQ(second.size(), 5u);
  EXPECT_NE(first[u"nonce_str"], second[u"nonce_str"]);
  // The nonce is part of the signed text, so a new nonce gives a new signature for the same
  // values.
  EXPECT_NE(first[u"sign"], second[u"sign"]);
  for (const char16_t* key : {u"m_id", u"u_id", u"version_information"}) EXPECT_EQ(first[key], second[key]);
  EXPECT_EQ(first[u"nonce_str"].size(), 32u);
  EXPECT_EQ(first[u"sign"].size(), 32u);
  // Letters and digits need no percent-encoding, so the nonce reads the same in the query and in
  // the signed text.
  for (char16_t c : first[u"nonce_str"]) {
    EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
  }
}

TEST(SignedQueryTest, UrlJoinsBasePathAndQueryAndLeavesTheSecretOut) {
  // The base ends in "/" and the path in "?", and the three parts are joined with nothing between
  // them.
  std::u16string url = MakeSignedUrl(u"TestSecret0123456789", u"7", u"m", u"203", u"Index/UserLogin/About?",
                                     u"https://app.test.example/");
  EXPECT_EQ(url.rfind(u"https://app.test.example/Index/UserLogin/About?m_id=m&nonce_str=", 0), 0u);
  EXPECT_EQ(url.find(u"TestSecret0123456789"), std::u16string::npos);
  // The signed text ends in "&key=" and the secret; not even that name may get into the URL.
  EXPECT_EQ(url.find(u"key="), std::u16string::npos);
}

}  // namespace
