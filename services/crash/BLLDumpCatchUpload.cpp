#include "services/crash/BLLDumpCatchUpload.h"

#include "foundation/text/FormatString.h"
#include "foundation/text/StringConvert.h"
#include "foundation/text/UrlCoding.h"
#include "platform/core/Seams.h"
#include "services/crash/CrashReportPost.h"
#include "services/usersvc/UserSvcMgr.h"

namespace {

// Short enough that a dead log host does not keep a crashed program up.
constexpr long kConnectTimeoutMs = 3000;
constexpr long kTotalTimeoutMs = 10000;

}  // namespace

CBLLDumpCatchUpload::CBLLDumpCatchUpload(std::u16string log_host, std::u16string sys_name)
    : log_url_(W2Utf8(log_host) + "/DoLoadLog.php"), sys_name_(W2Utf8(sys_name)) {}

CBLLDumpCatchUpload::~CBLLDumpCatchUpload() = default;

std::map<std::string, std::string> CBLLDumpCatchUpload::BuildFields(EXCEPTION_POINTERS* info,
                                                                    const char* text) const {
  std::string exception = Acsi2Utf8Str(text ? text : "");
  if (info && info->ExceptionRecord) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    exception += FormatAString(
        "ExceptionCode:0x%08x,ExceptionFlags:0x%08x,SysName:%s,ExceptionAddress:0x%p,NumberParameters:0x%08x\n\n\n",
        static_cast<unsigned>(record.ExceptionCode), static_cast<unsigned>(record.ExceptionFlags), sys_name_,
        record.ExceptionAddress, static_cast<unsigned>(record.NumberParameters));
  }
  std::string mcode, uid, vform;
  // A missing service gives empty fields, never a crash inside the crash.
  if (CUserSvcMgr* mgr = CUserSvcMgr::GetExistingInstance()) {
    if (IUserSvcClientInfo* client = mgr->GetClientInfo()) {
      mcode = W2Utf8(client->GetMachineCode());
      vform = W2Utf8(client->GetVersionForm());
    }
    if (IUserSvcUserInfo* user = mgr->GetUserInfo()) uid = W2Utf8(user->GetUserId());
  }
  return {{"exception", exception}, {"mcode", mcode}, {"uid", uid}, {"vform", vform}};
}

std::string CBLLDumpCatchUpload::BuildBody(const std::map<std::string, std::string>& fields) {
  // Encoded: the catcher's text and the identities may hold "&" and "=".
  return BuildQueryString(fields, true);
}

int CBLLDumpCatchUpload::OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) {
  int expected = 0;
  // Two threads may crash at once: only one of them reports.
  if (!upload_count_.compare_exchange_strong(expected, 1)) return 1;
  try {
    crash_report::PostResult result =
        crash_report::PostForm(log_url_, BuildBody(BuildFields(info, text)), kConnectTimeoutMs, kTotalTimeoutMs);
    if (result.ok) {
      seams::ShowMessageBox(nullptr, Utf82W(result.answer), u"提示", MB_OK);
    } else {
      seams::ShowMessageBox(nullptr, result.error, u"错误", MB_OK);
    }
  } catch (...) {
    // Nothing may escape into the crash catcher.
  }
  return 1;
}
