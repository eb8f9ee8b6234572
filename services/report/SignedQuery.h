// Signed queries for the maker's web interface: the identities, a fresh
// nonce and an MD5 signature over them and the product service secret. The
// secret only goes into the signature, never into the query.
#pragma once

#include <string>

// "m_id=..&nonce_str=..&sign=..&u_id=..&version_information=.." with every
// value URL-encoded; the signature covers the pairs joined unencoded.
std::u16string MakeSignedQuery(const std::u16string& secret_key, const std::u16string& user_id,
                               const std::u16string& machine_id, const std::u16string& version);
// base_url + path + the signed query (the path carries its own "?").
std::u16string MakeSignedUrl(const std::u16string& secret_key, const std::u16string& user_id,
                             const std::u16string& machine_id, const std::u16string& version,
                             const std::u16string& path, const std::u16string& base_url);

// MakeSignedQuery with a given nonce, for known-answer tests.
std::u16string MakeSignedQueryForTesting(const std::u16string& secret_key, const std::u16string& user_id,
                                         const std::u16string& machine_id, const std::u16string& version,
                                         const std::string& nonce);
