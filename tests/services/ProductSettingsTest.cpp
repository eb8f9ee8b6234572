// The product values file: the installed one is complete and well formed,
// and a broken one is reported without losing what could be read.
#include "tests/support/GTest.h"

#include "services/product/ProductSettings.h"
#include "tests/support/WinTestUtil.h"

#include <algorithm>

namespace {

bool AllOf(const std::u16string& text, bool (*ok)(char16_t)) {
  return std::all_of(text.begin(), text.end(), ok);
}

TEST(ProductSettingsTest, InstalledFileBesideTheProgramIsComplete) {
  ProductSettings settings;
  std::u16string error;
  ASSERT_TRUE(LoadProductSettings(ProductSettingsPath(), settings, &error));
  const UserSvcProductValues& v = settings.service;
  EXPECT_EQ(v.code_name, u"ZAVRO");
  EXPECT_EQ(v.version, u"203");
  EXPECT_EQ(v.channel, u"001");
  EXPECT_EQ(v.product_id, u"290");
  EXPECT_EQ(v.product_key, u"zv_trans_vcf");
  EXPECT_EQ(v.product_secret.size(), 20u);
  EXPECT_TRUE(AllOf(v.product_secret, [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  }));
  EXPECT_EQ(v.service_key.size(), 32u);
  EXPECT_TRUE(AllOf(v.service_key, [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }));
  EXPECT_EQ(v.app_service_url.rfind(u"https://", 0), 0u);
  EXPECT_EQ(v.app_service_url.back(), u'/');
  EXPECT_EQ(v.web_manager_url.rfind(u"https://", 0), 0u);
  EXPECT_EQ(v.web_manager_url.back(), u'/');
  EXPECT_EQ(v.product_page_url.substr(v.product_page_url.size() - 4), u"/vcf");
  EXPECT_EQ(settings.log_host.rfind(u"http://", 0), 0u);
  EXPECT_TRUE(v.settings_path.empty());
}

TEST(ProductSettingsTest, MissingFileIsReported) {
  testsupport::TempFolder folder;
  ProductSettings settings;
  std::u16string error;
  EXPECT_FALSE(LoadProductSettings(folder.File(u"product.ini"), settings, &error));
  EXPECT_NE(error.find(u"missing"), std::u16string::npos);
}

TEST(ProductSettingsTest, MissingValueNamesTheKeyAndKeepsTheRest) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(testsupport::WriteFileBytes(folder.File(u"product.ini"),
                                          "[product]\nCodeName=T\nVersion=1\nProductSecret=s3cr3t\n"));
  ProductSettings settings;
  std::u16string error;
  EXPECT_FALSE(LoadProductSettings(folder.File(u"product.ini"), settings, &error));
  EXPECT_EQ(error, u"product value missing: Channel");
  EXPECT_EQ(settings.service.code_name, u"T");
  EXPECT_EQ(settings.service.product_secret, u"s3cr3t");
}

}  // namespace
