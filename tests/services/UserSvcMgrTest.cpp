// The account service gateway on the real stand-in module: what it calls, in
// which order, and how it behaves when the module or its export is missing.
#include "tests/support/GTest.h"

#include "foundation/trace/DebugTrace.h"
#include "services/usersvc/UserSvcMgr.h"
#include "tests/platform/modules/ModuleTestUtil.h"
#include "tests/services/UserSvcTestValues.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

#include <algorithm>
#include <cstdio>

namespace {

using ::testing::ElementsAre;
using testsupport::UserSvcFixture;

// Writes a handle as lowercase hex with no prefix and no leading zeros, the form in which the
// module's call list shows the host window. A 64-bit value needs at most 16 digits, so the buffer
// is large enough.
std::u16string HexOf(const void* p) {
  char buffer[32];
  snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return std::u16string(buffer, buffer + strlen(buffer));
}

class UserSvcMgrTest : public UserSvcFixture {};

TEST_F(UserSvcMgrTest, InitHandsTheValuesOverOnceInOrder) {
  CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
  // Cleared after GetInstance, so that the list holds only what Init itself calls.
  module_.Hooks()->ClearCalls();
  ASSERT_TRUE(mgr->Init(Values()));
  // ElementsAre checks the order as well: PreInit comes first, and the settings file and product
  // page are set before Initialize.
  EXPECT_THAT(Calls(), ElementsAre(u"PreInit()", u"SetSettingsFile(" + folder_.File(u"config.ini") + u")",
                                   u"SetProductPageUrl(https://www.test.example/vcf)",
                                   u"Initialize(901|077|555|TestSecret0123456789|https://app.test.example/|0|)"));
  module_.Hooks()->ClearCalls();
  UserSvcProductValues other = Values();
  other.version = u"999";
  // A second Init is refused without touching the module, and the first values stay: the version
  // is still 901 and not 999.
  EXPECT_FALSE(mgr->Init(other));
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(mgr->GetProductValues().version, u"901");
  // The settings path went to the module but is not kept in the gateway's own copy of the values.
  EXPECT_TRUE(mgr->GetProductValues().settings_path.empty());
}

// A scripted start and its two separate outcomes: what StartForCaption returns, and whether the
// reporter is started.
struct CaptionCase {
  const char* name;
  std::string ini;
  bool decision;
  bool reports_on;
};

class StartForCaptionTest : public UserSvcFixture, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(StartForCaptionTest, HostWindowDecisionAndReportSwitch) {
  Script(GetParam().ini);
  // Started() leaves the call list empty, so the expected list can begin with the host window.
  CUserSvcMgr* mgr = Started();
  testsupport::MessageOnlyWindow host;
  EXPECT_EQ(mgr->StartForCaption(host.hwnd(), Values()), GetParam().decision);
  // The order is part of the check: the module gets its window and address before it is asked
  // anything. The startup value that was read is passed on to GetStartupDecision, so Startup=1
  // gives GetStartupDecision(1).
  std::vector<std::u16string> expected = {
      u"SetHostWindow(" + HexOf(host.hwnd()) + u")",
      u"SetWebManagerUrl(https://wm.test.example/|0)",
      u"GetStartupValue(0)",
      GetParam().decision ? u"GetStartupDecision(1)" : u"GetStartupDecision(0)",
      u"GetReportSwitch()",
  };
  // The reporter is set up only after the switch was read as on. Both keys are set before Start(),
  // and the mode after it.
  if (GetParam().reports_on) {
    for (const char16_t* call : {u"SetProductKey(test_product)", u"SetServiceKey(0123456789abcdef0123456789abcdef)",
                                 u"Start()", u"SetMode(0)"}) {
      expected.push_back(call);
    }
  }
  EXPECT_EQ(Calls(), expected);
}

// "Off" has a positive decision without reports, so neither outcome follows from the other. A
// switch of 11 is off, which rules out a check of the first character alone.
INSTANTIATE_TEST_SUITE_P(Switch, StartForCaptionTest,
                         ::testing::Values(CaptionCase{"On", "[usersvc]\nReportSwitch=1\nStartup=1\n", true, true},
                                           CaptionCase{"Off", "[usersvc]\nReportSwitch=0\nStartup=1\n", true, false},
                                           CaptionCase{"Missing", "[usersvc]\nStartup=0\n", false, false},
                                           CaptionCase{"NotExactlyOne", "[usersvc]\nReportSwitch=11\n", false, false}),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

TEST_F(UserSvcMgrTest, StartForCaptionRunsInitWhenStartUpDidNot) {
  // GetInstance alone does not run Init, unlike the start in the tests above, so StartForCaption
  // has to make up for it.
  CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
  module_.Hooks()->ClearCalls();
  testsupport::MessageOnlyWindow host;
  mgr->StartForCaption(host.hwnd(), Values());
  std::vector<std::u16string> calls = Calls();
  // Fatal, because the lines below index up to calls[4].
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(calls[0], u"PreInit()");
  // The four calls of Init take places 0 to 3, so the host window is set only once the module is
  // initialized.
  EXPECT_EQ(calls[3], u"Initialize(901|077|555|TestSecret0123456789|https://app.test.example/|0|)");
  EXPECT_EQ(calls[4], u"SetHostWindow(" + HexOf(host.hwnd()) + u")");
  EXPECT_EQ(mgr->GetProductValues().spare[3], u"");
  EXPECT_EQ(mgr->GetProductValues().spare[2], u"s3");
}

struct MissingSecretCase {
  const char* name;
  bool secret, service_key;   // which of the two the values keep
  const char16_t* named;      // the setting the trace names
};

class MissingSecretTest : public UserSvcFixture, public ::testing::WithParamInterface<MissingSecretCase> {};

// Without a secret only the calls that need it are skipped; the trace names
// the setting and never shows the secret that is there.
TEST_P(MissingSecretTest, SkipsOnlyTheCallsThatNeedIt) {
  // Reporting is switched on, or the calls that need the service key would be missing for another
  // reason.
  Script("[usersvc]\nReportSwitch=1\nStartup=1\n");
  UserSvcProductValues values = Values();
  if (!GetParam().secret) values.product_secret.clear();
  if (!GetParam().service_key) values.service_key.clear();
  std::u16string trace;
  // Collects the trace in a local string. The old output is put back before the checks, since the
  // function refers to that string and must not outlive it.
  DebugOutputFn old = SetDebugOutputForTesting([&](const std::u16string& text) { trace += text; });
  CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
  module_.Hooks()->ClearCalls();
  testsupport::MessageOnlyWindow host;
  mgr->StartForCaption(host.hwnd(), values);
  SetDebugOutputForTesting(old);
  const std::vector<std::u16string> calls = Calls();
  // Matches by prefix, since most of these calls carry arguments that do not matter here.
  auto called = [&](std::u16string_view prefix) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::u16string& c) { return c.rfind(prefix, 0) == 0; });
  };
  // The two secrets act separately: without the product secret Initialize is skipped, and without
  // the service key both SetServiceKey and Start are.
  EXPECT_EQ(called(u"Initialize("), GetParam().secret);
  EXPECT_EQ(called(u"SetServiceKey("), GetParam().service_key);
  EXPECT_EQ(called(u"Start()"), GetParam().service_key);
  for (const char16_t* kept : {u"PreInit()", u"SetHostWindow(", u"SetWebManagerUrl(", u"GetReportSwitch()"})
    EXPECT_TRUE(called(kept)) << testsupport::ToUtf8(kept);
  EXPECT_NE(trace.find(GetParam().named), std::u16string::npos) << testsupport::ToUtf8(trace);
  // Looks for both secrets in full, so the message about the missing one may not give away the
  // other.
  for (const std::u16string& secret : {Values().product_secret, Values().service_key})
    EXPECT_EQ(trace.find(secret), std::u16string::npos);
}

INSTANTIATE_TEST_SUITE_P(Secrets, MissingSecretTest,
                         ::testing::Values(MissingSecretCase{"ProductSecret", false, true, u"ProductSecret"},
                                           MissingSecretCase{"ServiceKey", true, false, u"ServiceKey"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserSvcMgrTest, ReleaseStopsTheReporterAndReleasesTheModule) {
  Started();
  CUserSvcMgr::ReleaseInstance();
  // Stop() comes before Release(), and it is called even though nothing in this test started the
  // reporter.
  EXPECT_THAT(Calls(), ElementsAre(u"Stop()", u"Release()"));
}

TEST_F(UserSvcMgrTest, AccessorsGiveTheModulesSubInterfaces) {
  CUserSvcMgr* mgr = Started();
  // Gets the interface straight from the module's export, so the comparison shows that the gateway
  // hands out the module's own objects and not wrappers.
  IUserSvcExport* exported = module_.Proc<GetUserSvcExportFn>("GetUserSvcExport")();
  EXPECT_EQ(mgr->GetUrlService(), exported->GetUrlService());
  EXPECT_EQ(mgr->GetConfig(), exported->GetConfig());
  EXPECT_EQ(mgr->GetClientInfo(), exported->GetClientInfo());
  EXPECT_EQ(mgr->GetUserInfo(), exported->GetUserInfo());
  EXPECT_EQ(mgr->GetReporter(), exported->GetReporter());
}

// One sub-interface that the module gives as null, and the calls that must still be made at start
// and at release.
struct MissingCase {
  const char* name;
  std::string missing;
  bool decision;
  std::vector<std::u16string> calls;  // of StartForCaption, after the host window's
  std::vector<std::u16string> release_calls;
};

class MissingSubInterfaceTest : public UserSvcFixture, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingSubInterfaceTest, IsSkippedNeverCalled) {
  // Both the startup value and the report switch are on, so each call missing from the list is
  // missing because of the absent interface.
  Script("[usersvc]\nReportSwitch=1\nStartup=1\nMissingInterfaces=" + GetParam().missing + "\n");
  CUserSvcMgr* mgr = Started();
  testsupport::MessageOnlyWindow host;
  EXPECT_EQ(mgr->StartForCaption(host.hwnd(), Values()), GetParam().decision);
  std::vector<std::u16string> expected = {u"SetHostWindow(" + HexOf(host.hwnd()) + u")",
                                          u"SetWebManagerUrl(https://wm.test.example/|0)"};
  expected.insert(expected.end(), GetParam().calls.begin(), GetParam().calls.end());
  EXPECT_EQ(Calls(), expected);
  // Separates the calls of the release from those of the start, which were just compared.
  module_.Hooks()->ClearCalls();
  CUserSvcMgr::ReleaseInstance();
  EXPECT_EQ(Calls(), GetParam().release_calls);
}

// Without Config neither the decision nor the switch can be read, so the reporter is not started,
// yet it is still stopped at release. Without Url the decision is false but reporting goes on.
// Without Reporter the switch is still read, and Stop() is left out at release.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, MissingSubInterfaceTest,
    ::testing::Values(
        MissingCase{"Config", "Config", false, {}, {u"Stop()", u"Release()"}},
        MissingCase{"Url",
                    "Url",
                    false,
                    {u"GetReportSwitch()", u"SetProductKey(test_product)",
                     u"SetServiceKey(0123456789abcdef0123456789abcdef)", u"Start()", u"SetMode(0)"},
                    {u"Stop()", u"Release()"}},
        MissingCase{"Reporter",
                    "Reporter",
                    true,
                    {u"GetStartupValue(0)", u"GetStartupDecision(1)", u"GetReportSwitch()"},
                    {u"Release()"}}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(UserSvcMgrTest, InitWithoutConfigurationStillInitializes) {
  Script("[usersvc]\nMissingInterfaces=Config,Reporter\n");
  CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
  module_.Hooks()->ClearCalls();
  EXPECT_TRUE(mgr->Init(Values()));
  // Compared with a full Init only SetProductPageUrl is gone; the settings file and Initialize do
  // not depend on the configuration interface.
  EXPECT_THAT(Calls(), ElementsAre(u"PreInit()", u"SetSettingsFile(" + folder_.File(u"config.ini") + u")",
                                   u"Initialize(901|077|555|TestSecret0123456789|https://app.test.example/|0|)"));
  EXPECT_EQ(mgr->GetConfig(), nullptr);
  EXPECT_EQ(mgr->GetReporter(), nullptr);
  EXPECT_NE(mgr->GetUrlService(), nullptr);
}

// What callers can rely on when there is no service: each accessor gives null, and Init and
// StartForCaption return false. Both tests below share it, one without the module and one without
// its export.
void ExpectNoService(CUserSvcMgr* mgr, const UserSvcProductValues& values) {
  EXPECT_EQ(mgr->GetUrlService(), nullptr);
  EXPECT_EQ(mgr->GetConfig(), nullptr);
  EXPECT_EQ(mgr->GetClientInfo(), nullptr);
  EXPECT_EQ(mgr->GetUserInfo(), nullptr);
  EXPECT_EQ(mgr->GetReporter(), nullptr);
  EXPECT_FALSE(mgr->Init(values));
  EXPECT_FALSE(mgr->StartForCaption(nullptr, values));
}

TEST_F(UserSvcMgrTest, MissingModuleShowsTheMessageAndEndsWithMinusOne) {
  // The temporary folder holds no such file, so loading fails.
  CUserSvcMgr::SetModulePathForTesting(folder_.File(u"usersvc.dll"));
  struct Shown {
    HWND owner;
    std::u16string text, caption;
    UINT type;
  };
  std::vector<Shown> shown;
  std::vector<UINT> exits;
  // Set before GetInstance, which shows the box itself. The hook answers at once, so no real box
  // waits for a click.
  seams::ScopedMessageBox boxes([&](HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
    shown.push_back({owner, text, caption, type});
    return IDOK;
  });
  // Only notes the exit code and returns, so the code after the exit runs here too and can be
  // checked.
  seams::ScopedExitProcess exit([&](UINT code) { exits.push_back(code); });
  CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, nullptr);
  EXPECT_EQ(shown[0].text, u"can't load usersvc");
  EXPECT_EQ(shown[0].caption, u"Tip");
  EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK));
  // The exit code is unsigned, so -1 arrives as the largest UINT value.
  EXPECT_THAT(exits, ElementsAre(static_cast<UINT>(-1)));
  // Should the process go on, the gateway is an absent service, not a crash.
  ExpectNoService(mgr, Values());
  CUserSvcMgr::ReleaseInstance();
}

TEST_F(UserSvcMgrTest, ModuleWithoutTheExportIsAMissingService) {
  // qmto.dll loads but has no "GetUserSvcExport".
  CUserSvcMgr::SetModulePathForTesting(testsupport::ProgramFolder() + u"qmto.dll");
  // Unlike a missing module, a missing export is passed over without a message. The exit is not
  // hooked here, so ending the process would end the test program.
  int boxes_shown = 0;
  seams::ScopedMessageBox boxes([&](HWND, const std::u16string&, const std::u16string&, UINT) {
    ++boxes_shown;
    return IDOK;
  });
  module_.Hooks()->ClearCalls();
  ExpectNoService(CUserSvcMgr::GetInstance(), Values());
  CUserSvcMgr::ReleaseInstance();
  EXPECT_EQ(boxes_shown, 0);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
