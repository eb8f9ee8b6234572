// Whether a text is a web address: the one test every caller applies before
// it opens or fetches an address that came from configuration or a server.
#pragma once

#include <string>

// True for "http://host..." and "https://host..." (scheme in any case) with
// no blanks, control characters or double quotes.
bool IsWebUrl(const std::u16string& url);

// IsWebUrl and https: what is fetched to be run (the program's updates) comes
// only over a connection whose server's certificate was verified.
bool IsSecureWebUrl(const std::u16string& url);

// IsSecureWebUrl, or an http address of this machine (localhost, 127.x.y.z,
// [::1]), which no network passes: what the program trusts as its services'
// addresses (their pages call its script functions, its reports go there).
bool IsTrustedServiceUrl(const std::u16string& url);

// The origin of a web address as a browser writes it: scheme and host in
// lower case, the port only when it is not the scheme's own
// ("https://app.example", "http://127.0.0.1:8080"); empty for anything
// IsWebUrl refuses or whose port is no port.
std::u16string WebOrigin(const std::u16string& url);
