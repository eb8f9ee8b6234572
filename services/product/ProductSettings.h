// The product values file "product.ini" installed beside the program: the
// values the account service module is given at start-up and the crash
// reports' log host. The service secret and keys live only there and in
// memory; nothing here logs or shows them.
#pragma once

#include "services/usersvc/UserSvcProductValues.h"

#include <string>

struct ProductSettings {
  UserSvcProductValues service;  // settings_path left empty: start-up knows it
  std::u16string log_host;       // "http://host[:port]" of the crash reports
};

// Section [pages]: the web pages the main window's caption and bottom bar
// open when the service configuration names none. Optional: an empty value
// leaves that page unoffered.
struct ProductPages {
  std::u16string ad_service_url;    // advertising web-service base URL
  std::u16string support_site_url;  // the maker's site: tutorial, community
  std::u16string chat_url;          // customer-service chat page
  std::u16string chat_key;          // its access key
};

// product.ini in the program's folder (or the file a test put in its place).
std::u16string ProductSettingsPath();
// Tests: reads the product values from path instead; empty: the program's own.
void SetProductSettingsPathForTesting(const std::u16string& path);

// Reads section [product] of the file. False, with the reason in error, when
// the file is missing or a value is missing or empty; out then holds what
// could be read.
bool LoadProductSettings(const std::u16string& path, ProductSettings& out, std::u16string* error = nullptr);

// Reads section [pages] of the file; missing values stay empty.
ProductPages LoadProductPages(const std::u16string& path);
