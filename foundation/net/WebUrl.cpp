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
