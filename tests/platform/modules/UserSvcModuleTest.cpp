// The stand-in account service: values scripted through usersvc.ini, address
// building, page opening and the report sender's delivery.
#include "tests/support/GTest.h"

#include "platform/modules/include/UserSvcInterfaces.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/platform/modules/ModuleTestUtil.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

#include <functional>

namespace {

using testsupport::ToUtf16;

// Loads usersvc.dll for each test and gives the service a settings path in a temporary folder. The
// fixture writes no config.ini there; scripted values go into usersvc.ini beside that path, which
// is where the service finds them.
class UserSvcModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(module_.handle(), nullptr);
    auto get = module_.Proc<GetUserSvcExportFn>("GetUserSvcExport");
    ASSERT_NE(get, nullptr);
    svc_ = get();
    ASSERT_NE(svc_, nullptr);
    svc_->SetSettingsFile(folder_.File(u"config.ini"));
    // Drops the records of the set-up, so that a test's list begins with its own calls.
    module_.Hooks()->ClearCalls();
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at a failed ASSERT, and svc_ may then still be null.
    if (svc_) {
      // A test that started the reporter may leave it running, also when it ends early at a failed
      // ASSERT; it is stopped here while the module and the folder still exist.
      svc_->GetReporter()->Stop();
      svc_->SetSettingsFile(u"");
    }
  }

  // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
  // goes on.
  void Script(const std::string& ini) { ASSERT_TRUE(testsupport::WriteFileBytes(folder_.File(u"usersvc.ini"), ini)); }

  // Members are destroyed in reverse order, so the module goes last. svc_ is borrowed from it and
  // must not be used after that.
  testsupport::LoadedModule module_{u"usersvc.dll"};
  testsupport::TempFolder folder_;
  IUserSvcExport* svc_ = nullptr;
};

TEST_F(UserSvcModuleTest, ExportIsTheSameInstanceOnEveryCall) {
  auto get = module_.Proc<GetUserSvcExportFn>("GetUserSvcExport");
  EXPECT_EQ(get(), get());
  EXPECT_EQ(get()->GetConfig(), svc_->GetConfig());
}

// One value to read back: ini is the whole content of usersvc.ini, read fetches the value through
// the service, and expected is its text.
struct ScriptedValue {
  const char* name;
  std::string ini;
  std::function<std::u16string(IUserSvcExport*)> read;
  std::u16string expected;
};

class UserSvcScriptedValueTest : public UserSvcModuleTest, public ::testing::WithParamInterface<ScriptedValue> {};

TEST_P(UserSvcScriptedValueTest, ComesFromTheSettingsFile) {
  // SetUp has already given the service its settings path by now, so the values must be read when
  // they are asked for, not when the path is set.
  Script(GetParam().ini);
  EXPECT_EQ(GetParam().read(svc_), GetParam().expected);
}

// Turns a yes or no into text, so that flags and strings fit the same kind of row.
std::u16string Flag(bool value) { return value ? u"true" : u"false"; }

// The section [usersvc] feeds the getters with a fixed meaning, while [values] feeds GetValue by
// key. Missing entries are no error: kfurl reads as empty when only jcurl is there, and a missing
// AdPage counts as off.
INSTANTIATE_TEST_SUITE_P(
    Values, UserSvcScriptedValueTest,
    ::testing::Values(
        ScriptedValue{"LatestVersion", "[usersvc]\nLatestVersion=204\n",
                      [](IUserSvcExport* s) { return s->GetConfig()->GetLatestVersion(); }, u"204"},
        ScriptedValue{"ForceUpdate", "[values]\nForceUpdate=1\n",
                      [](IUserSvcExport* s) { return s->GetConfig()->GetValue(u"ForceUpdate"); }, u"1"},
        ScriptedValue{"Jcurl", "[values]\njcurl=https://a.example/j\n",
                      [](IUserSvcExport* s) { return s->GetConfig()->GetValue(u"jcurl"); }, u"https://a.example/j"},
        ScriptedValue{"UnknownKey", "[values]\njcurl=x\n",
                      [](IUserSvcExport* s) { return s->GetConfig()->GetValue(u"kfurl"); }, u""},
        ScriptedValue{"ReportSwitch", "[usersvc]\nReportSwitch=1\n",
                      [](IUserSvcExport* s) { return s->GetConfig()->GetReportSwitch(); }, u"1"},
        ScriptedValue{"AdPageOn", "[usersvc]\nAdPage=1\n",
                      [](IUserSvcExport* s) { return Flag(s->GetConfig()->IsAdPageEnabled()); }, u"true"},
        ScriptedValue{"AdPageMissing", "",
                      [](IUserSvcExport* s) { return Flag(s->GetConfig()->IsAdPageEnabled()); }, u"false"},
        ScriptedValue{"UserId", "[usersvc]\nUserId=u42\n",
                      [](IUserSvcExport* s) { return s->GetUserInfo()->GetUserId(); }, u"u42"},
        ScriptedValue{"MachineCode", "[usersvc]\nMachineCode=M-1\n",
                      [](IUserSvcExport* s) { return s->GetClientInfo()->GetMachineCode(); }, u"M-1"},
        ScriptedValue{"VersionForm", "[usersvc]\nVersionForm=zv_203_001\n",
                      [](IUserSvcExport* s) { return s->GetClientInfo()->GetVersionForm(); }, u"zv_203_001"},
        ScriptedValue{"ClientVersion", "[usersvc]\nClientVersion=203\n",
                      [](IUserSvcExport* s) { return s->GetClientInfo()->GetClientVersion(); }, u"203"},
        ScriptedValue{"StartupOn", "[usersvc]\nStartup=1\n",
                      [](IUserSvcExport* s) {
                        // The decision takes two steps: the address service hands out the startup
                        // value and the config turns it into yes or no. Startup=1 has to end as
                        // true, Startup=0 as false.
                        return Flag(s->GetConfig()->GetStartupDecision(s->GetUrlService()->GetStartupValue(0)));
                      },
                      u"true"},
        ScriptedValue{"StartupOff", "[usersvc]\nStartup=0\n",
                      [](IUserSvcExport* s) {
                        return Flag(s->GetConfig()->GetStartupDecision(s->GetUrlService()->GetStartupValue(0)));
                      },
                      u"false"}),
    [](const ::testing::TestParamInfo<ScriptedValue>& info) { return std::string(info.param.name); });

TEST_F(UserSvcModuleTest, ProductPageIsTheOneSetUnlessScripted) {
  svc_->GetConfig()->SetProductPageUrl(u"https://www.example/vcf");
  EXPECT_EQ(svc_->GetConfig()->GetProductPageUrl(), u"https://www.example/vcf");
  // The script comes after the page was set and still wins, without another SetProductPageUrl.
  Script("[usersvc]\nProductPageUrl=https://other.example/vcf\n");
  EXPECT_EQ(svc_->GetConfig()->GetProductPageUrl(), u"https://other.example/vcf");
}

// json holds the parameters, and expected is the query text that must follow the question mark.
struct UrlCase {
  std::u16string json;
  std::u16string expected;
};

class UserSvcBuildUrlTest : public UserSvcModuleTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UserSvcBuildUrlTest, AppendsEncodedParameters) {
  EXPECT_EQ(svc_->GetUrlService()->BuildUrl(GetParam().json, u"Index/Ad/newClientAd?", u"https://app.example/"),
            u"https://app.example/Index/Ad/newClientAd?" + GetParam().expected);
}

// Parameters come out sorted by name and percent-encoded as UTF-8: u_id is given first, yet a
// leads, and "x y&z=1" becomes x%20y%26z%3D1. Numbers and booleans are written as plain text, 3
// and true. An empty object, broken text or an array adds nothing, and the address is still built.
INSTANTIATE_TEST_SUITE_P(Params, UserSvcBuildUrlTest,
                         ::testing::Values(UrlCase{u"{\"u_id\":\"7\",\"a\":\"x y&z=1\"}", u"a=x%20y%26z%3D1&u_id=7"},
                                           UrlCase{u"{\"t\":\"中文\"}", u"t=%E4%B8%AD%E6%96%87"},
                                           UrlCase{u"{\"n\":3,\"b\":true}", u"b=true&n=3"},
                                           UrlCase{u"{}", u""}, UrlCase{u"not json", u""},
                                           UrlCase{u"[\"a\"]", u""}));

TEST_F(UserSvcModuleTest, OpenPageOpensOnlyWebAddressesThroughTheShell) {
  std::vector<std::u16string> opened;
  // The hook takes the place of the real shell, so the test opens nothing. It returns 42 because
  // ShellExecute reports success with a value above 32.
  seams::ShellExecuteFn previous = module_.Hooks()->SetShellExecute(
      [&](HWND, const std::u16string&, const std::u16string& file, const std::u16string&, const std::u16string&, int) {
        opened.push_back(file);
        return INT_PTR{42};
      });
  svc_->GetUrlService()->OpenPage(u"关于", u"pc_menu", 0, u"https://app.example/Index/UserLogin/About?x=1");
  svc_->GetUrlService()->OpenPage(u"bad", u"pc_menu", 0, u"file:///C:/windows/system32/calc.exe");
  svc_->GetUrlService()->OpenPage(u"bad", u"pc_menu", 0, u"calc.exe");
  // The hook holds a reference to the local opened, so the previous one goes back before the test
  // returns.
  module_.Hooks()->SetShellExecute(std::move(previous));
  // The second argument of OpenPage ends up as the source parameter, joined with & because the
  // address already has a query. The file address and the bare program name never reach the shell.
  EXPECT_THAT(opened, ::testing::ElementsAre(u"https://app.example/Index/UserLogin/About?x=1&source=pc_menu"));
}

TEST_F(UserSvcModuleTest, StartedReporterPostsTheEventTextUnchanged) {
  testnet::LoopbackServer server;
  ASSERT_TRUE(server.ok());
  Script("[usersvc]\nReportUrl=" + server.Url("/report") + "\n");
  // The character outside ASCII and the exact comparison below show that the body is the UTF-8
  // form of this very text, not JSON parsed and written anew. The event name travels in the
  // address, as event=3.
  const std::u16string json = u"{\"ext_data\":{\"describe\":\"中\"},\"type\":\"process\"}";
  svc_->GetReporter()->Start();
  svc_->GetReporter()->SendEvent(u"3", json);
  ASSERT_TRUE(server.WaitForRequests(1));
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/report?event=3");
  EXPECT_EQ(requests[0].body, testsupport::ToUtf8(json));
}

TEST_F(UserSvcModuleTest, ReporterRecordsButDeliversNothingUnlessStarted) {
  testnet::LoopbackServer server;
  ASSERT_TRUE(server.ok());
  Script("[usersvc]\nReportUrl=" + server.Url("/report") + "\n");
  // One event is sent before Start() and one after Stop(), and both are recorded. The Start()
  // between them shows that the earlier event is not kept back for later delivery.
  svc_->GetReporter()->SendEvent(u"1", u"{}");
  svc_->GetReporter()->Start();
  svc_->GetReporter()->Stop();
  svc_->GetReporter()->SendEvent(u"1", u"{}");
  // Delivery is synchronous: had anything been posted it would be here now.
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_THAT(module_.Hooks()->Calls(),
              ::testing::ElementsAre(u"SendEvent(1|{})", u"Start()", u"Stop()", u"SendEvent(1|{})"));
}

}  // namespace
