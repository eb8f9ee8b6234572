#include "services/product/ProductSettings.h"

#include <windows.h>

#include "foundation/net/WebUrl.h"
#include "foundation/trace/DebugTrace.h"
#include "services/modules/ModuleFile.h"

namespace {

std::u16string& PathForTesting() {
  static auto* path = new std::u16string();
  return *path;
}

// One value of the file; empty when the file, the key or its text is missing.
// Read without CFileIni, which would make a missing file.
std::u16string ReadValue(const std::u16string& path, const char16_t* section, const char16_t* key) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  char16_t buffer[2048] = {};
  GetPrivateProfileStringW(section, key, u"", buffer, ARRAYSIZE(buffer), path.c_str());
  return buffer;
}

// An address: the file's when it gives one the program may trust, else the
// built-in one. Pages of these addresses call the program's script functions
// and the crash reports carry the user's ids, so an http address of another
// machine (a network in the middle could answer it) is refused.
std::u16string Address(const std::u16string& path, const char16_t* section, const char16_t* key,
                       const char16_t* built_in) {
  std::u16string value = ReadValue(path, section, key);
  if (value.empty()) return built_in;
  if (IsTrustedServiceUrl(value)) return value;
  DebugOutputLine(u"product: [%s] %s in product.ini refused, not an https address; the built-in one is used",
                  std::u16string(section), std::u16string(key));
  return built_in;
}

std::u16string Secret(const std::u16string& path, const char16_t* section, const char16_t* key,
                      std::vector<std::u16string>* missing) {
  std::u16string value = ReadValue(path, section, key);
  if (value.empty() && missing) missing->push_back(key);
  return value;
}

}  // namespace

std::u16string ProductSettingsPath() {
  return PathForTesting().empty() ? ProgramFolderPath(u"product.ini") : PathForTesting();
}

void SetProductSettingsPathForTesting(const std::u16string& path) { PathForTesting() = path; }

ProductSettings LoadProductSettings(const std::u16string& path) {
  ProductSettings out;
  UserSvcProductValues& v = out.service;
  v.code_name = u"ZAVRO";
  v.version = u"203";
  v.channel = u"001";
  v.product_id = u"290";
  v.product_key = u"zv_trans_vcf";
  v.app_service_url = Address(path, u"product", u"AppServiceUrl", u"https://app.zavro.example/");
  v.web_manager_url = Address(path, u"product", u"WebManagerUrl", u"https://manage.zavro.example/");
  v.product_page_url = Address(path, u"product", u"ProductPageUrl", u"https://www.zavro.example/vcf");
  out.log_host = Address(path, u"product", u"LogHost", u"https://log.zavro.example");
  v.product_secret = Secret(path, u"product", kProductSecretSetting, &out.missing_secrets);
  v.service_key = Secret(path, u"product", kServiceKeySetting, &out.missing_secrets);
  if (ReadValue(path, u"pages", kChatKeySetting).empty()) out.missing_secrets.push_back(kChatKeySetting);
  return out;
}

ProductPages LoadProductPages(const std::u16string& path) {
  ProductPages pages;
  pages.ad_service_url = Address(path, u"pages", u"AdServiceUrl", u"https://ad.zavro.example/");
  pages.support_site_url = Address(path, u"pages", u"SupportSiteUrl", u"https://www.zavro.example");
  pages.chat_url = Address(path, u"pages", u"ChatUrl", u"https://chat.zavro.example/client");
  pages.chat_key = Secret(path, u"pages", kChatKeySetting, nullptr);
  return pages;
}
