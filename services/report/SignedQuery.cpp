/*
 * Builds the query in two passes over one map of values: first joined unencoded with the secret
 * appended, to compute the signature, then URL-encoded with the signature added. The public
 * functions differ in where the nonce comes from and whether a base URL and path are put in front.
 */
#include "services/report/SignedQuery.h"

#include "foundation/text/StringConvert.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/text/UrlCoding.h"

#include <map>

std::u16string MakeSignedQueryForTesting(const std::u16string& secret_key, const std::u16string& user_id,
                                         const std::u16string& machine_id, const std::u16string& version,
                                         const std::string& nonce) {
  // The map sorts by key, so the signed order does not depend on the order written here.
  std::map<std::string, std::string> values = {
      {"m_id", W2Utf8(machine_id)},
      {"nonce_str", nonce},
      {"u_id", W2Utf8(user_id)},
      {"version_information", W2Utf8(version)},
  };
  // The service signs the joined values as they are; only the URL carries
  // them encoded, so no value can add a parameter of its own.
  std::string signed_text = BuildQueryString(values, false) + "&key=" + W2Utf8(secret_key);
  // Added after the signed text is built, so the signature does not cover itself. In the second
  // pass "sign" sorts between "nonce_str" and "u_id".
  values["sign"] = GetStringMd5(signed_text.c_str(), false);
  return Utf82W(BuildQueryString(values, true));
}

std::u16string MakeSignedQuery(const std::u16string& secret_key, const std::u16string& user_id,
                               const std::u16string& machine_id, const std::u16string& version) {
  // A new nonce for each call makes the signed text differ even when the identities and version
  // repeat.
  return MakeSignedQueryForTesting(secret_key, user_id, machine_id, version, W2Utf8(GetRandomString(32)));
}

std::u16string MakeSignedUrl(const std::u16string& secret_key, const std::u16string& user_id,
                             const std::u16string& machine_id, const std::u16string& version,
                             const std::u16string& path, const std::u16string& base_url) {
  return base_url + path + MakeSignedQuery(secret_key, user_id, machine_id, version);
}
