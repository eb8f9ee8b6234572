/*
 * Decides whether a text is an http or https address and reduces such an address to its normalized
 * origin. IsWebUrl is the base test: WebOrigin returns empty for whatever it refuses, and
 * IsTrustedServiceUrl accepts https at once but judges http by the host that WebOrigin extracts.
 * The functions keep no state, so they can be called in any order.
 */
#include "foundation/net/WebUrl.h"

namespace {

// The scheme compared in ASCII case only: no locale changes a scheme.
bool StartsWithScheme(const std::u16string& url, const char* scheme) {
  size_t i = 0;
  for (; scheme[i]; ++i) {
    if (i >= url.size()) return false;
    char16_t c = url[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(scheme[i])) return false;
  }
  return true;
}

}  // namespace

bool IsWebUrl(const std::u16string& url) {
  size_t hostStart = 0;
  if (StartsWithScheme(url, "http://")) hostStart = 7;
  else if (StartsWithScheme(url, "https://")) hostStart = 8;
  else return false;
  if (url.size() <= hostStart || url[hostStart] == u'/') return false;
  for (char16_t c : url)
    if (c <= 0x20 || c == 0x7f || c == u'"') return false;
  return true;
}

bool IsSecureWebUrl(const std::u16string& url) { return IsWebUrl(url) && StartsWithScheme(url, "https://"); }

std::u16string WebOrigin(const std::u16string& url) {
  if (!IsWebUrl(url)) return {};
  const bool secure = StartsWithScheme(url, "https://");
  const size_t start = secure ? 8 : 7;
  std::u16string authority = url.substr(start, url.find_first_of(u"/?#\\", start) - start);
  // Without an "@", rfind gives npos and npos + 1 wraps to 0, so nothing is erased.
  authority.erase(0, authority.rfind(u'@') + 1);  // no user or password
  for (char16_t& c : authority)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  const size_t colon = authority.rfind(u':');
  std::u16string host = authority, port;
  // A "]" after the last colon means that colon is inside an IPv6 address: "[::1]" has no port,
  // while "[::1]:80" splits before "80".
  if (colon != std::u16string::npos && authority.find(u']', colon) == std::u16string::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  // At most five digits keeps number at 99999 or less, so the sum below cannot overflow before the
  // range test.
  if (host.empty() || port.size() > 5) return {};
  unsigned number = 0;
  for (char16_t c : port) {
    if (c < u'0' || c > u'9') return {};
    number = number * 10 + unsigned(c - u'0');
  }
  if (number > 65535) return {};
  std::u16string origin = (secure ? u"https://" : u"http://") + host;
  if (!port.empty() && number != (secure ? 443u : 80u)) {
    std::u16string digits;
    // Rebuilding the digits drops leading zeros, so "08080" becomes "8080"; the digits.empty()
    // test makes port 0 still yield one digit.
    for (unsigned n = number; digits.empty() || n; n /= 10) digits.insert(digits.begin(), char16_t(u'0' + n % 10));
    origin += u":" + digits;
  }
  return origin;
}

bool IsTrustedServiceUrl(const std::u16string& url) {
  if (IsSecureWebUrl(url)) return true;
  const std::u16string origin = WebOrigin(url);
  if (origin.empty()) return false;
  std::u16string host = origin.substr(7);
  if (host.rfind(u"[::1]", 0) == 0) return host.size() == 5 || host[5] == u':';
  host = host.substr(0, host.find(u':'));
  if (host == u"localhost") return true;
  // 127.0.0.0/8: four dotted numbers, the first 127.
  if (host.rfind(u"127.", 0) != 0) return false;
  int parts = 2, digits = 0;
  for (size_t i = 4; i < host.size(); ++i) {
    if (host[i] == u'.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (host[i] >= u'0' && host[i] <= u'9' && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 4 && digits > 0;
}
