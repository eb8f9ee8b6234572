// The product values: the installed file gives the secrets; the product's
// names and numbers are the program's own and its addresses are built in, so
// a missing or incomplete file loses only the secrets it lacks.
#include "tests/support/GTest.h"

#include "foundation/trace/DebugTrace.h"
#include "services/product/ProductSettings.h"
#include "tests/support/WinTestUtil.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool AllOf(const std::u16string& text, bool (*ok)(char16_t)) {
  return std::all_of(text.begin(), text.end(), ok);
}

void ExpectConstants(const UserSvcProductValues& v) {
  EXPECT_EQ(v.code_name, u"ZAVRO");
  EXPECT_EQ(v.version, u"203");
  EXPECT_EQ(v.channel, u"001");
  EXPECT_EQ(v.product_id, u"290");
  EXPECT_EQ(v.product_key, u"zv_trans_vcf");
}

void ExpectBuiltInAddresses(const ProductSettings& settings) {
  const UserSvcProductValues& v = settings.service;
  EXPECT_EQ(v.app_service_url.rfind(u"https://", 0), 0u);
  EXPECT_EQ(v.app_service_url.back(), u'/');
  EXPECT_EQ(v.web_manager_url.rfind(u"https://", 0), 0u);
  EXPECT_EQ(v.web_manager_url.back(), u'/');
  EXPECT_EQ(v.product_page_url.rfind(u"https://", 0), 0u);
  EXPECT_EQ(v.product_page_url.substr(v.product_page_url.size() - 4), u"/vcf");
  EXPECT_EQ(settings.log_host.rfind(u"https://", 0), 0u);
}

TEST(ProductSettingsTest, InstalledFileBesideTheProgramGivesEverySecret) {
  ProductSettings settings = LoadProductSettings(ProductSettingsPath());
  const UserSvcProductValues& v = settings.service;
  ExpectConstants(v);
  ExpectBuiltInAddresses(settings);
  EXPECT_TRUE(settings.missing_secrets.empty());
  EXPECT_EQ(v.product_secret.size(), 20u);
  EXPECT_TRUE(AllOf(v.product_secret, [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  }));
  EXPECT_EQ(v.service_key.size(), 32u);
  EXPECT_TRUE(AllOf(v.service_key, [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }));
  EXPECT_EQ(LoadProductPages(ProductSettingsPath()).chat_key.size(), 32u);
  EXPECT_TRUE(v.settings_path.empty());
}

struct FileCase {
  const char* name;
  const char* ini;  // null: no file at all
  std::vector<std::u16string> missing;
};

class ProductFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(ProductFileTest, LosesOnlyTheSecretsItLacks) {
  testsupport::TempFolder folder;
  const std::u16string path = folder.File(u"product.ini");
  if (GetParam().ini) {
    ASSERT_TRUE(testsupport::WriteFileBytes(path, GetParam().ini));
  }
  ProductSettings settings = LoadProductSettings(path);
  ExpectConstants(settings.service);
  ExpectBuiltInAddresses(settings);
  EXPECT_EQ(settings.missing_secrets, GetParam().missing);
  EXPECT_EQ(settings.service.product_secret.empty(), GetParam().ini == nullptr || !strstr(GetParam().ini, "Secret="));
  const ProductPages pages = LoadProductPages(path);
  EXPECT_EQ(pages.ad_service_url.rfind(u"https://", 0), 0u);
  EXPECT_EQ(pages.support_site_url.rfind(u"https://", 0), 0u);
  EXPECT_EQ(pages.chat_url.rfind(u"https://", 0), 0u);
  // Reading never makes the file.
  EXPECT_EQ(testsupport::FileExists(path), GetParam().ini != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProductFileTest,
    ::testing::Values(FileCase{"NoFile", nullptr, {u"ProductSecret", u"ServiceKey", u"ChatKey"}},
                      FileCase{"Empty", "", {u"ProductSecret", u"ServiceKey", u"ChatKey"}},
                      FileCase{"OnlyTheSecret", "[product]\nProductSecret=s3cr3t\n", {u"ServiceKey", u"ChatKey"}},
                      // The constants are not settings: a file cannot change them.
                      FileCase{"ConstantsInTheFile",
                               "[product]\nCodeName=T\nVersion=1\nChannel=9\nProductId=1\nProductKey=k\n"
                               "ServiceKey=k2\n[pages]\nChatKey=c\n",
                               {u"ProductSecret"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProductSettingsTest, FileOverridesTheBuiltInAddresses) {
  testsupport::TempFolder folder;
  const std::u16string path = folder.File(u"product.ini");
  ASSERT_TRUE(testsupport::WriteFileBytes(path,
                                          "[product]\nAppServiceUrl=https://127.0.0.1:4431/\n"
                                          "LogHost=http://127.0.0.1:8080\n[pages]\nChatUrl=https://127.0.0.1:4432/c\n"));
  ProductSettings settings = LoadProductSettings(path);
  EXPECT_EQ(settings.service.app_service_url, u"https://127.0.0.1:4431/");
  EXPECT_EQ(settings.service.web_manager_url, LoadProductSettings(folder.File(u"none.ini")).service.web_manager_url);
  EXPECT_EQ(settings.log_host, u"http://127.0.0.1:8080");
  EXPECT_EQ(LoadProductPages(path).chat_url, u"https://127.0.0.1:4432/c");
}

// An http address of another machine would let a network in the middle
// serve pages that call the program's functions, or read its crash reports:
// such an override is refused, traced by its setting, and the built-in
// https address is used.
TEST(ProductSettingsTest, HttpOverrideOfAnotherMachineIsRefusedWithATraceLine) {
  testsupport::TempFolder folder;
  const std::u16string path = folder.File(u"product.ini");
  ASSERT_TRUE(testsupport::WriteFileBytes(path,
                                          "[product]\nAppServiceUrl=http://app.zavro.example/\n"
                                          "WebManagerUrl=http://10.0.0.1/\nProductPageUrl=http://www.zavro.example/vcf\n"
                                          "LogHost=http://log.zavro.example\n[pages]\nAdServiceUrl=http://ad.zavro.example/\n"
                                          "SupportSiteUrl=ftp://www.zavro.example\nChatUrl=http://chat.zavro.example/c\n"));
  std::u16string trace;
  DebugOutputFn old = SetDebugOutputForTesting([&](const std::u16string& text) { trace += text; });
  const ProductSettings settings = LoadProductSettings(path);
  const ProductPages pages = LoadProductPages(path);
  SetDebugOutputForTesting(old);
  const ProductSettings built_in = LoadProductSettings(folder.File(u"none.ini"));
  const ProductPages built_in_pages = LoadProductPages(folder.File(u"none.ini"));
  EXPECT_EQ(settings.service.app_service_url, built_in.service.app_service_url);
  EXPECT_EQ(settings.service.web_manager_url, built_in.service.web_manager_url);
  EXPECT_EQ(settings.service.product_page_url, built_in.service.product_page_url);
  EXPECT_EQ(settings.log_host, built_in.log_host);
  EXPECT_EQ(pages.ad_service_url, built_in_pages.ad_service_url);
  EXPECT_EQ(pages.support_site_url, built_in_pages.support_site_url);
  EXPECT_EQ(pages.chat_url, built_in_pages.chat_url);
  for (const char16_t* key : {u"AppServiceUrl", u"WebManagerUrl", u"ProductPageUrl", u"LogHost", u"AdServiceUrl",
                              u"SupportSiteUrl", u"ChatUrl"})
    EXPECT_NE(trace.find(std::u16string(key) + u" in product.ini refused"), std::u16string::npos)
        << testing::PrintToString(trace);
  EXPECT_EQ(trace.find(u"zavro.example"), std::u16string::npos);
}

}  // namespace
