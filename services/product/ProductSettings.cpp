#include "services/product/ProductSettings.h"

#include <windows.h>

#include "foundation/settings/FileIni.h"
#include "services/modules/ModuleFile.h"

#include <utility>

namespace {
std::u16string& PathForTesting() {
  static auto* path = new std::u16string();
  return *path;
}
}  // namespace

std::u16string ProductSettingsPath() {
  return PathForTesting().empty() ? ProgramFolderPath(u"product.ini") : PathForTesting();
}

void SetProductSettingsPathForTesting(const std::u16string& path) { PathForTesting() = path; }

bool LoadProductSettings(const std::u16string& path, ProductSettings& out, std::u16string* error) {
  out = ProductSettings{};
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (error) *error = u"product values file missing: " + path;
    return false;
  }
  UserSvcProductValues& v = out.service;
  const std::pair<const char16_t*, std::u16string*> keys[] = {
      {u"CodeName", &v.code_name},         {u"Version", &v.version},
      {u"Channel", &v.channel},            {u"ProductId", &v.product_id},
      {u"ProductSecret", &v.product_secret}, {u"AppServiceUrl", &v.app_service_url},
      {u"WebManagerUrl", &v.web_manager_url}, {u"ProductPageUrl", &v.product_page_url},
      {u"ProductKey", &v.product_key},     {u"ServiceKey", &v.service_key},
      {u"LogHost", &out.log_host},
  };
  CFileIni ini;
  ini.SetFilePath(path);
  ini.SetSection(u"product");
  bool complete = true;
  for (const auto& [key, value] : keys) {
    *value = ini.GetString(key);
    if (value->empty() && complete) {
      // Names the key, never a value.
      if (error) *error = u"product value missing: " + std::u16string(key);
      complete = false;
    }
  }
  return complete;
}

ProductPages LoadProductPages(const std::u16string& path) {
  ProductPages pages;
  CFileIni ini;
  ini.SetFilePath(path);
  ini.SetSection(u"pages");
  pages.ad_service_url = ini.GetString(u"AdServiceUrl");
  pages.support_site_url = ini.GetString(u"SupportSiteUrl");
  pages.chat_url = ini.GetString(u"ChatUrl");
  pages.chat_key = ini.GetString(u"ChatKey");
  return pages;
}
