// Product values of the tests' own, and a fixture that gives every test a
// fresh account service gateway on the real stand-in module.
#pragma once

#include "tests/support/GTest.h"

#include "services/usersvc/UserSvcMgr.h"
#include "tests/platform/modules/ModuleTestUtil.h"
#include "tests/support/WinTestUtil.h"

#include <string>

namespace testsupport {

inline UserSvcProductValues TestProductValues(const std::u16string& settings_path) {
  UserSvcProductValues v;
  v.code_name = u"TESTCODE";
  v.settings_path = settings_path;
  v.version = u"901";
  v.channel = u"077";
  v.product_id = u"555";
  v.product_secret = u"TestSecret0123456789";
  v.app_service_url = u"https://app.test.example/";
  v.web_manager_url = u"https://wm.test.example/";
  v.product_page_url = u"https://www.test.example/vcf";
  v.product_key = u"test_product";
  v.service_key = u"0123456789abcdef0123456789abcdef";
  v.spare = {u"s1", u"s2", u"s3", u"s4"};
  return v;
}

class UserSvcFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CUserSvcMgr::ResetForTesting();
    CUserSvcMgr::SetModulePathForTesting(u"");
    ASSERT_NE(module_.Hooks(), nullptr);
    // The module reads its scripted values beside the settings file.
    Script("");
  }
  void TearDown() override {
    CUserSvcMgr::ResetForTesting();
    CUserSvcMgr::SetModulePathForTesting(u"");
  }

  void Script(const std::string& ini) { ASSERT_TRUE(WriteFileBytes(folder_.File(u"usersvc.ini"), ini)); }
  UserSvcProductValues Values() const { return TestProductValues(folder_.File(u"config.ini")); }
  // Makes the gateway and runs Init with the tests' values, then forgets the
  // calls made so far.
  CUserSvcMgr* Started() {
    CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
    mgr->Init(Values());
    module_.Hooks()->ClearCalls();
    return mgr;
  }
  std::vector<std::u16string> Calls() { return module_.Hooks()->Calls(); }

  LoadedModule module_{u"usersvc.dll"};
  TempFolder folder_;
};

}  // namespace testsupport
