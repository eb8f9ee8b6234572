// Usage reports through the real account service module to a loopback
// report server: the exact JSON of each event, and the report switch.
#include "tests/support/GTest.h"

#include "services/report/CodeData.h"
#include "services/report/ConversionUsageReport.h"
#include "services/report/ReportParams.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/services/UserSvcTestValues.h"
#include "tests/support/TestText.h"

#include <optional>

namespace {

using testnet::LoopbackServer;
using testsupport::ToUtf16;

// Each test gets a new fixture object and so a loopback server of its own, but CReportParams and
// CUserSvcMgr are process-wide singletons. That is why the parameters are reset on both sides of a
// test.
class ReportTest : public testsupport::UserSvcFixture {
 protected:
  // The base fixture goes first. A fatal assertion in SetUp makes GoogleTest skip the test body,
  // so no test runs against a server that did not come up.
  void SetUp() override {
    UserSvcFixture::SetUp();
    ASSERT_TRUE(server_.ok());
    // A function_module set by an earlier test would otherwise turn up in this test's expected
    // JSON.
    CReportParams::GetInstance()->ResetForTesting();
  }
  void TearDown() override {
    CReportParams::GetInstance()->ResetForTesting();
    UserSvcFixture::TearDown();
  }
  // Start-up and the caption's start with the report switch as given; the
  // module then delivers what it is sent to the loopback server.
  void StartWithSwitch(const std::string& report_switch) {
    // The server's address is known only at run time, so the settings are put together here, and
    // before Started() is called.
    Script("[usersvc]\nReportSwitch=" + report_switch + "\nReportUrl=" + server_.Url("/report") + "\n");
    Started()->StartForCaption(nullptr, Values());
    // While the switch is off the program never starts the sender; start it
    // here so that anything the program sends would show at the server.
    CUserSvcMgr::GetInstance()->GetReporter()->Start();
    // Drops the calls made during start-up, such as GetReportSwitch(). Tests that look at Calls()
    // afterwards see only what the reporting functions caused.
    module_.Hooks()->ClearCalls();
  }
  // The one event that reached the server: (target, body).
  std::pair<std::string, std::string> OnlyEvent() {
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void. With two or more requests the test has already failed here, and the first request is
    // still returned for the message.
    auto requests = server_.Requests();
    EXPECT_EQ(requests.size(), 1u);
    // Keeps requests[0] from being read on an empty list. The caller then compares against two
    // empty strings and fails in the ordinary way.
    if (requests.empty()) return {};
    return {requests[0].target, requests[0].body};
  }

  LoopbackServer server_;
};

// One conversion and the exact body it must produce. The input counts end up under
// "material_phonology" and the output counts under "export_format".
struct UsageCase {
  const char* name;
  std::u16string function_module;  // empty: left at its start value
  UsageKindCounts inputs;
  UsageKindCounts outputs;
  std::string json;
};

class ConversionUsageTest : public ReportTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ConversionUsageTest, SendsEventOneWithTheCountsThatAreNotZero) {
  StartWithSwitch("1");
  // An empty module leaves the parameter untouched after the reset in SetUp, so the body carries
  // "other".
  if (!GetParam().function_module.empty()) {
    CReportParams::GetInstance()->SetParam(u"function_module", GetParam().function_module);
  }
  ReportConversionUsage(GetParam().inputs, GetParam().outputs);
  auto [target, body] = OnlyEvent();
  EXPECT_EQ(target, "/report?event=1");
  // The bodies are compared as text, not as parsed JSON, so a change in key order, spacing or
  // number format fails the test.
  EXPECT_EQ(body, GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConversionUsageTest,
    ::testing::Values(
        UsageCase{"ExcelMerge",
                  u"EXCEL to VCF",
                  {{u"XLSX", 1}, {u"XLS", 0}, {u"CSV", 2}},
                  {{u"VCF", 1}},
                  R"({"ext_data":{"export_format":{"VCF":"1"},"function_module":"EXCEL to VCF",)"
                  R"("material_phonology":{"CSV":"2","XLSX":"1"}},"type":"process"})"},
        UsageCase{"ThreeXlsOnWelcomePage",
                  u"",
                  {{u"XLSX", 0}, {u"XLS", 3}, {u"CSV", 0}},
                  {{u"VCF", 3}},
                  R"({"ext_data":{"export_format":{"VCF":"3"},"function_module":"other",)"
                  R"("material_phonology":{"XLS":"3"}},"type":"process"})"},
        UsageCase{"ChineseKind",
                  u"VCF to EXCEL",
                  {{u"VCF", 2}},
                  {{u"表格", 2}},
                  "{\"ext_data\":{\"export_format\":{\"\xE8\xA1\xA8\xE6\xA0\xBC\":\"2\"},\"function_module\":"
                  "\"VCF to EXCEL\",\"material_phonology\":{\"VCF\":\"2\"}},\"type\":\"process\"}"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST_F(ReportTest, PageLoadFailureSendsEventThreeWithTheUrlInBase64) {
  StartWithSwitch("1");
  CReportParams::GetInstance()->ReportPageLoadFail(u"https://例子.example/页面?q=中文");
  auto [target, body] = OnlyEvent();
  EXPECT_EQ(target, "/report?event=3");
  // The Base64 is made from the URL's UTF-8 bytes with the standard alphabet and padding. The two
  // slashes and the first byte of 例, 2F 2F E4, give "Ly/k", and that slash stays unescaped in the
  // JSON. "button" and "window" are written even though they are empty.
  EXPECT_EQ(body,
            R"({"button":"","ext_data":{"describe":"load_web_page_fail",)"
            R"("url":"aHR0cHM6Ly/kvovlrZAuZXhhbXBsZS/pobXpnaI/cT3kuK3mloc="},"type":"process","window":""})");
}

class ReportSwitchOffTest : public ReportTest, public ::testing::WithParamInterface<const char*> {};

// Tries both ways of reporting and checks at two levels: the module must get no SendEvent call,
// and nothing may reach the server, whose sender is running.
TEST_P(ReportSwitchOffTest, NoEventIsSent) {
  StartWithSwitch(GetParam());
  EXPECT_FALSE(CReportParams::GetInstance()->IsReportEnabled());
  ReportConversionUsage({{u"XLSX", 1}}, {{u"VCF", 1}});
  CReportParams::GetInstance()->ReportPageLoadFail(u"https://x.example/");
  // rfind with position 0 can match only at the start of the text, so this is a prefix test.
  for (const std::u16string& call : Calls()) EXPECT_EQ(call.rfind(u"SendEvent", 0), std::u16string::npos) << testsupport::ToUtf8(call);
  EXPECT_TRUE(server_.Requests().empty());
}

// Only the exact text "1" turns reporting on. "01" and "true" count as off, so the value is not
// read as a number or a boolean.
INSTANTIATE_TEST_SUITE_P(Switch, ReportSwitchOffTest, ::testing::Values("0", "", "true", "01"));

TEST_F(ReportTest, WithoutAccountServiceNothingIsSentAndNothingFails) {
  // From here on the reporting functions have no gateway instance set up by the fixture to rely
  // on.
  CUserSvcMgr::ReleaseInstance();
  EXPECT_FALSE(CReportParams::GetInstance()->IsReportEnabled());
  CReportParams::GetInstance()->ReportPageLoadFail(u"https://x.example/");
  ReportConversionUsage({{u"XLSX", 1}}, {{u"VCF", 1}});
  // The record is well formed, with a type and an object as content, so its contents give no
  // ground for dropping it.
  CReportParams::GetInstance()->UploadLogContent(uR"({"log_type":"7","log_content":{}})", true);
  EXPECT_TRUE(server_.Requests().empty());
}

// One log record, as the JSON text handed in, and what must come of it. An empty "sent" means that
// the record is dropped.
struct LogCase {
  const char* name;
  std::u16string json;
  // Whether a missing or empty "window" in the content is to be filled in. A window that is
  // already named stays as it is.
  bool fill_window;
  std::optional<std::pair<std::string, std::string>> sent;  // (target, body)
};

class UploadLogContentTest : public ReportTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(UploadLogContentTest, SendsTheContentUnderItsTypeOrDropsTheRecord) {
  StartWithSwitch("1");
  CReportParams::GetInstance()->UploadLogContent(GetParam().json, GetParam().fill_window);
  if (GetParam().sent) {
    EXPECT_EQ(OnlyEvent(), *GetParam().sent);
  } else {
    EXPECT_TRUE(server_.Requests().empty());
    // A dropped record must not lead to a single module call, so it is turned away before the
    // module is asked for anything.
    EXPECT_TRUE(Calls().empty());
  }
}

using Sent = std::pair<std::string, std::string>;

// The type goes into the query, percent-encoded ("x y" gives event=x%20y), and the content alone
// becomes the body. {"b":"中","a":1} is sent with a before b, the 1 still a number, and
// "window":"MainWnd" added. With filling on, a window that is not text, such as 5, drops the whole
// record and is not replaced.
INSTANTIATE_TEST_SUITE_P(
    Records, UploadLogContentTest,
    ::testing::Values(
        LogCase{"FillsMissingWindow", uR"({"log_type":"7","log_content":{"b":"中","a":1}})", true,
                Sent{"/report?event=7", "{\"a\":1,\"b\":\"\xE4\xB8\xAD\",\"window\":\"MainWnd\"}"}},
        LogCase{"FillsEmptyWindow", uR"({"log_type":"7","log_content":{"window":""}})", true,
                Sent{"/report?event=7", R"({"window":"MainWnd"})"}},
        LogCase{"KeepsItsWindow", uR"({"log_type":"7","log_content":{"window":"Dlg"}})", true,
                Sent{"/report?event=7", R"({"window":"Dlg"})"}},
        LogCase{"NoFill", uR"({"log_type":"x y","log_content":{"a":"b"}})", false,
                Sent{"/report?event=x%20y", R"({"a":"b"})"}},
        LogCase{"NotJson", u"{\"log_type\":", true, std::nullopt},
        LogCase{"NotAnObject", uR"(["log_type"])", true, std::nullopt},
        LogCase{"TypeMissing", uR"({"log_content":{}})", true, std::nullopt},
        LogCase{"TypeNotText", uR"({"log_type":{"a":1},"log_content":{}})", true, std::nullopt},
        LogCase{"TypeEmpty", uR"({"log_type":"","log_content":{}})", true, std::nullopt},
        LogCase{"ContentMissing", uR"({"log_type":"7"})", true, std::nullopt},
        LogCase{"ContentNotObject", uR"({"log_type":"7","log_content":"text"})", true, std::nullopt},
        LogCase{"WindowNotText", uR"({"log_type":"7","log_content":{"window":5}})", true, std::nullopt}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

TEST(CodeDataTest, EmptyExtDataIsWrittenAsNull) {
  CCodeData record;
  record.SetType(u"process");
  // An empty ext_data is written as null and not left out, while members that were not set, such
  // as "button" and "window", do not appear.
  EXPECT_EQ(record.ToJsonString(), R"({"ext_data":null,"type":"process"})");
  // Through the base, as the report sender's caller writes it.
  const CjJsonCpp& base = record;
  EXPECT_EQ(base.ToJsonWString(), uR"({"ext_data":null,"type":"process"})");
}

TEST(ReportParamsTest, StartsWithItsTwoParametersAndGivesEmptyForOthers) {
  CReportParams* params = CReportParams::GetInstance();
  // This test has no fixture to reset the singleton, so it does so itself, before reading the
  // start values and again at the end.
  params->ResetForTesting();
  EXPECT_EQ(params->GetParam(u"function_module"), u"other");
  EXPECT_EQ(params->GetParam(u"trigger_position"), u"title");
  // Asking for an unknown name is not an error and gives an empty text.
  EXPECT_EQ(params->GetParam(u"not_set"), u"");
  params->SetParam(u"function_module", u"TXT to VCF");
  EXPECT_EQ(params->GetParam(u"function_module"), u"TXT to VCF");
  params->ResetForTesting();
}

}  // namespace
