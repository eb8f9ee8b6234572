/*
 * Holds the report parameters as a text map and passes events to the account service's reporter.
 * Records come either from the program, built as CCodeData, or from a web page as JSON text that
 * is checked and written out again. The reporter is looked up for each event, and an event without
 * one is dropped.
 */
#include "services/report/ReportParams.h"

#include "foundation/crypto/Base64.h"
#include "foundation/json/JsonText.h"
#include "foundation/text/StringConvert.h"
#include "services/report/CodeData.h"
#include "services/usersvc/UserSvcMgr.h"

#include <json/json.h>

#include <memory>

namespace {

// Uses GetExistingInstance, so sending a report never loads the service module. The pointer is not
// kept, because the manager that gives it can be released.
IUserSvcReporter* Reporter() {
  CUserSvcMgr* mgr = CUserSvcMgr::GetExistingInstance();
  return mgr ? mgr->GetReporter() : nullptr;
}

// The event name and content of a log record, or false when it is not one:
// an object whose "log_type" is a non-empty text and whose "log_content" is
// an object (with a text "window" when it has one).
bool ReadLogRecord(const std::string& utf8, bool fill_window, std::string& event_name, Json::Value& content) {
  Json::Value root;
  if (!ParseJsonText(utf8, root)) return false;
  // Looking up a member by name is valid in jsoncpp only on an object or null, so this test must
  // come before the lookups.
  if (!root.isObject()) return false;
  // On a non-const value operator[] adds a null member for a missing key, so a missing "log_type"
  // fails the same type test as a wrongly typed one.
  const Json::Value& type = root["log_type"];
  if (!type.isString() || type.asString().empty()) return false;
  if (!root["log_content"].isObject()) return false;
  content = root["log_content"];
  if (content.isMember("window") && !content["window"].isString()) return false;
  if (fill_window && (!content.isMember("window") || content["window"].asString().empty())) {
    content["window"] = "MainWnd";
  }
  event_name = type.asString();
  return true;
}

}  // namespace

CReportParams* CReportParams::GetInstance() {
  static CReportParams* instance = new CReportParams;
  return instance;
}

CReportParams::CReportParams() { Reset(); }

void CReportParams::ResetForTesting() { Reset(); }

void CReportParams::Reset() {
  // Parameters set earlier are dropped too, not just the two defaults put back below.
  params_.clear();
  params_[u"function_module"] = u"other";
  params_[u"trigger_position"] = u"title";
}

std::u16string CReportParams::GetParam(const std::u16string& key) { return params_[key]; }

void CReportParams::SetParam(const std::u16string& key, const std::u16string& value) { params_[key] = value; }

bool CReportParams::IsReportEnabled() const {
  CUserSvcMgr* mgr = CUserSvcMgr::GetExistingInstance();
  IUserSvcConfig* config = mgr ? mgr->GetConfig() : nullptr;
  return config && config->GetReportSwitch() == u"1";
}

// Does not test the report switch itself; ReportPageLoadFail does that before it builds a record.
void CReportParams::SendEvent(const std::u16string& event_name, const CjJsonCpp& record) {
  if (IUserSvcReporter* reporter = Reporter()) reporter->SendEvent(event_name, record.ToJsonWString());
}

void CReportParams::ReportPageLoadFail(const std::u16string& url) {
  if (!IsReportEnabled()) return;
  CCodeData record;
  record.SetWindow(u"");
  record.SetButton(u"");
  record.SetType(u"process");
  record.SetExtValue(u"describe", u"load_web_page_fail");
  CBase64Ex base64;
  record.SetExtValue(u"url", base64.EncodeString(url));
  SendEvent(u"3", record);
}

void CReportParams::UploadLogContent(const std::u16string& json_text, bool fill_window) {
  std::string event_name;
  Json::Value content;
  if (!ReadLogRecord(W2Utf8(json_text), fill_window, event_name, content)) return;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  if (IUserSvcReporter* reporter = Reporter()) {
    reporter->SendEvent(Utf82W(event_name), Utf82W(Json::writeString(writer, content)));
  }
}
