// The product's values handed to the account service module at start-up,
// the crash reports' log host and the pages the main window falls back on.
// The product's names and numbers are constants of the program; the service
// addresses are built in (all https) and "product.ini" beside the program
// may override them with https addresses (http only on this machine, for the
// tests); the secrets (the product service secret, the product service key,
// the chat key) come from "product.ini" only, live only there and in memory,
// and nothing here logs or shows them. A missing secret leaves its value
// empty: the calls that need it are skipped where they are made.
#pragma once

#include "services/usersvc/UserSvcProductValues.h"

#include <string>
#include <vector>

struct ProductSettings {
  UserSvcProductValues service;  // settings_path left empty: start-up knows it
  std::u16string log_host;       // "https://host[:port]" of the crash reports
  // The settings names of the secrets the file did not give, for the trace.
  std::vector<std::u16string> missing_secrets;
};

// Section [pages]: the web pages the main window's caption and bottom bar
// open when the service configuration names none.
struct ProductPages {
  std::u16string ad_service_url;    // advertising web-service base URL
  std::u16string support_site_url;  // the maker's site: tutorial, community
  std::u16string chat_url;          // customer-service chat page
  std::u16string chat_key;          // its access key (a secret: may be empty)
};

// The settings names of the secrets, as the trace names them.
inline constexpr char16_t kProductSecretSetting[] = u"ProductSecret";
inline constexpr char16_t kServiceKeySetting[] = u"ServiceKey";
inline constexpr char16_t kChatKeySetting[] = u"ChatKey";

// product.ini in the program's folder (or the file a test put in its place).
std::u16string ProductSettingsPath();
// Tests: reads the product values from path instead; empty: the program's own.
void SetProductSettingsPathForTesting(const std::u16string& path);

// The product values: the constants, the addresses (the file's where it
// gives them, else the built-in ones) and the secrets the file gives. A
// missing or unreadable file gives everything but the secrets.
ProductSettings LoadProductSettings(const std::u16string& path);

// Section [pages] of the file over the built-in pages; the chat key only
// from the file.
ProductPages LoadProductPages(const std::u16string& path);
