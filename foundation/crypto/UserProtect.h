// Bytes sealed for the current user with the system's data protection
// (CryptProtectData, as Wine provides it): what a program keeps on disk
// about its user (cookies, a page's local storage) is not left in the clear.
#pragma once

#include <string>

// The sealed form of plain; false when the system refused.
bool ProtectForUser(const std::string& plain, std::string& sealed);
// The plain bytes of a sealed form; false when it does not open (another
// user's, damaged, or never sealed), and plain is then empty.
bool UnprotectForUser(const std::string& sealed, std::string& plain);
