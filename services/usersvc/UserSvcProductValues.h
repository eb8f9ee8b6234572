// The values the program hands the account service module once at start-up.
// Their defaults live in the product values file installed beside the
// program (ProductSettings.h); the secret and the keys are never logged.
#pragma once

#include <array>
#include <string>

struct UserSvcProductValues {
  std::u16string code_name;
  std::u16string settings_path;  // the program's settings file; not kept
  std::u16string version;
  std::u16string channel;
  std::u16string product_id;
  std::u16string product_secret;
  std::u16string app_service_url;
  std::u16string web_manager_url;
  std::u16string product_page_url;
  std::u16string product_key;
  std::u16string service_key;
  std::array<std::u16string, 4> spare;
};
