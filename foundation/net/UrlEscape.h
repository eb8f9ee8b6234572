// URL text for the transfer library: bytes that cannot stand in a URL are
// percent-escaped, and nothing that is already valid is changed. In
// particular "+" and valid escapes stay as they are, so a server receives
// exactly the query it was given (a decoded "%2B" or "+" would change it).
#pragma once

#include <string>
#include <string_view>

namespace urlescape {

// The URL ready for the transfer: a text that is not UTF-8 is taken as the
// system code page and converted first; then spaces, control bytes,
// non-ASCII bytes and a "%" that starts no valid escape are escaped.
std::string ForTransfer(std::string_view url);
// Decodes every valid "%XX" escape ("+" stays "+", as in a path); for a
// file name taken from a URL's last path segment.
std::string DecodePercent(std::string_view text);

}  // namespace urlescape
