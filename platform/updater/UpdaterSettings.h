// The updater's own settings: "VaRe.ini" beside VaRe.exe, which the product
// does not install. Its one value, [tls] CaFile, names a file of
// certificates to trust in place of the system's store (the tests' own
// authority); the server's certificate is verified either way.
#pragma once

#include <string>

// The CA file's path in UTF-8, as the HTTP classes take it; empty without
// VaRe.ini or the value (the system's store).
std::string UpdaterCaFile();
