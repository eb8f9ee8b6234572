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
