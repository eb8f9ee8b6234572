/*
 * Puts a loopback server behind the web pages of the main window. SetUp gives the server two fixed
 * pages, writes a changed copy of product.ini that names it, and then lets the base class go on;
 * BeforeMainWindow writes the account service's settings into the data folder. Afterwards the
 * tests look into the advertising page through Eval, and LoadFailReports reads the server's list
 * of requests.
 */
#include "tests/app/startup/ServedPagesFixture.h"

#include "names/WidgetNames.h"
#include "controls/web/WkeApi.h"
#include "services/modules/ModuleFile.h"
#include "services/product/ProductSettings.h"
#include "services/usersvc/UserSvcMgr.h"

namespace {

// The page keeps every status it is given; the whole page is one link.
const char kAdPage[] =
    "<html><head><meta charset='utf-8'></head>"
    "<body style='margin:0;background:#fff4e5;font:13px sans-serif;color:#d35400;overflow:hidden'>"
    "<div id='ad' style='position:absolute;left:0;top:0;right:0;bottom:0;display:flex;align-items:center;"
    "padding-left:10px;cursor:pointer' onclick=\"adClick('open','https://ad.example/offer?a=1&b=2','banner')\">"
    "名片一键导入手机 · 点击了解</div>"
    "<script>var statuses=[];function adStatus(s){statuses.push(s);"
    "document.getElementById('ad').textContent='状态：'+s;}</script>"
    "</body></html>";

// The about test waits for the background #eef5ff in the dialog's pixels, so a change of colour
// here has to be made there too.
const char kAboutPage[] =
    "<html><head><meta charset='utf-8'></head><body style='margin:0;font:14px sans-serif;background:#eef5ff'>"
    "<div style='width:380px;height:240px;padding:0'><h3 style='margin:0;padding:16px;color:#2f7cf6'>"
    "关于柏帆VCF转换器</h3><p style='margin:0 16px'>版本 2.0.3</p></div>"
    "</body></html>";

// Sets key in section of an INI text: its line replaced, or added at the
// section's top.
std::string WithValue(std::string ini, const std::string& section, const std::string& key, const std::string& value) {
  // Takes a match at the start of a line only, so looking for Url= passes over AppUrl=. The
  // section plays no part in replacing: the first such line in the text is used.
  for (size_t at = ini.find(key + "="); at != std::string::npos; at = ini.find(key + "=", at + 1)) {
    if (at != 0 && ini[at - 1] != '\n') continue;
    // Stops before the line break, which is kept: A=1 with CR LF becomes A=2 with CR LF.
    const size_t end = ini.find_first_of("\r\n", at);
    return ini.replace(at, (end == std::string::npos ? ini.size() : end) - at, key + "=" + value);
  }
  const size_t header = ini.find("[" + section + "]");
  if (header == std::string::npos) return ini + "\n[" + section + "]\n" + key + "=" + value + "\n";
  const size_t line_end = ini.find('\n', header);
  return ini.insert(line_end == std::string::npos ? ini.size() : line_end + 1, key + "=" + value + "\n");
}

}  // namespace

void ServedPagesFixture::SetUp() {
  ASSERT_TRUE(server_.ok());
  server_.Route("/Index/Ad/newClientAd", 200, kAdPage);
  server_.Route("/Index/UserLogin/About", 200, kAboutPage);
  std::string ini = testsupport::ReadFileBytes(ProgramFolderPath(u"product.ini"));
  ASSERT_FALSE(ini.empty());
  ini = WithValue(WithValue(ini, "product", "AppServiceUrl", server_.Url("/")), "pages", "AdServiceUrl",
                  server_.Url("/"));
  // The copy goes to a temporary folder, so the product.ini beside the program stays as it is.
  ASSERT_TRUE(testsupport::WriteFileBytes(product_.File(u"product.ini"), ini));
  SetProductSettingsPathForTesting(product_.File(u"product.ini"));
  // The account service takes its values once a process: these.
  CUserSvcMgr::ResetForTesting();
  // Comes last, so that the pages, the product path and the reset account service are in place
  // before the base class sets up.
  MainDlgTest::SetUp();
}

void ServedPagesFixture::BeforeMainWindow() {
  std::string ini = "[usersvc]\nAdPage=1\nUserId=u42\nClientVersion=203\nLatestVersion=203\n";
  if (reports_) ini += "ReportSwitch=1\nReportUrl=" + server_.Url("/report") + "\n";
  ASSERT_TRUE(testsupport::WriteFileBytes(data.DataFolder() + u"\\usersvc.ini", ini));
}

void ServedPagesFixture::TearDown() {
  MainDlgTest::TearDown();
  DeleteFileW((data.DataFolder() + u"\\usersvc.ini").c_str());
  SetProductSettingsPathForTesting(u"");
}

SWkeWebkit* ServedPagesFixture::AdView() { return main->FindChildByName2<SWkeWebkit>(names::WidgetNames.ui_ad); }

// A missing view gives false at once. The page does not define adClick itself, so being visible is
// not enough: the second wait asks until the function is there.
bool ServedPagesFixture::WaitForAdPage() {
  SWkeWebkit* ad = AdView();
  return ad && testsupport::PumpUntil([&] { return ad->IsVisible(true); }, 20000) &&
         testsupport::PumpUntil([&] { return Eval(u"typeof adClick") == u"function"; });
}

// Results come back as text, so a number or a boolean is compared as a string. The advertising
// view has to exist, as it is used without a check.
std::u16string ServedPagesFixture::Eval(const char16_t* script) {
  const WkeApi* api = GetWkeApi();
  return api->jsToStringW(nullptr, api->wkeRunJSW(AdView()->GetWebView(), script));
}

int ServedPagesFixture::LoadFailReports() {
  int n = 0;
  // The whole target has to match; a report with further parameters is not counted.
  for (const auto& r : server_.Requests()) n += r.target == "/report?event=3";
  return n;
}
