/*
 * Runs the whole update dialogue in CheckNewVersion: it reports an earlier install that failed,
 * compares the announced version with the running one, asks the user, and starts the updater. Each
 * step can end the check with false; true means the updater is running and the caller should close
 * the program. CUpdateAttempts supplies the memory between runs that stops a failing forced update
 * from repeating at once.
 */
#include "services/update/UpdateChecker.h"

#include <initializer_list>

#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/dialogs/SDlgTipChina.h"
#include "foundation/cmdline/CmdLineParse.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/FormatString.h"
#include "platform/core/Seams.h"
#include "platform/kit/SApplication.h"
#include "services/update/UpdateAttempts.h"
#include "services/update/VersionCompare.h"
#include "services/usersvc/UserSvcMgr.h"

namespace {

const char16_t kUpdater[] = u"VaRe.exe";
// Lies in the range ShellExecute uses for errors (32 and below), so a missing updater takes the
// same failure path as a launch that failed.
constexpr INT_PTR kFileNotFound = 2;

std::u16string& UpdaterFolderOverride() {
  static std::u16string folder;
  return folder;
}

// Without an application or translator the text comes back unchanged, so tips still show
// something.
std::u16string Tr(const std::u16string& text) {
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  kit::STranslatorMgr* translator = app ? app->GetTranslator() : nullptr;
  return translator ? translator->Tr(text) : text;
}

// The text of a string resource, translated.
std::u16string Text(const char16_t* name) {
  // Without an application the key itself, such as "@string/update_no_latest", is returned.
  const std::u16string key = std::u16string(u"@string/") + name;
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  return app ? app->ResolveText(key) : key;
}

// A tip with its lines and an OK button only.
INT_PTR ShowTip(HWND parent, std::initializer_list<std::u16string> lines) {
  SDlgTipChina tip(Tr(u"提示"), Tr(u"确认"), u"");
  for (const std::u16string& line : lines) tip.AddText(Tr(line));
  return tip.DoModal(parent);
}
INT_PTR ShowTip(HWND parent, const std::u16string& line) { return ShowTip(parent, {line}); }

// Keeps the trailing separator, so a file name can be appended directly: "C:\App\a.exe" gives
// "C:\App\". Without a separator npos + 1 wraps to 0 and the result is empty.
std::u16string FolderOf(const std::u16string& path) { return path.substr(0, path.find_last_of(u"\\/") + 1); }

}  // namespace

void CUpdateChecker::SetUpdaterFolderForTesting(const std::u16string& folder) { UpdaterFolderOverride() = folder; }

std::u16string CUpdateChecker::UpdaterCommandLine(const std::u16string& base_url, const std::u16string& version_form,
                                                  const std::u16string& app_file, DWORD pid) {
  CCmdLineParse line;
  line.SetValue(u"/urlbasemain", base_url);
  line.SetValue(u"/verinfo", version_form);
  line.SetValue(u"/appfile", app_file);
  line.SetValue(u"/ppid", FormatString(u"%d", int(pid)));
  line.SetValue(u"/oversea", u"0");
  std::u16string out;
  line.MakeCmdLine(out);
  return out;
}

bool CUpdateChecker::CheckNewVersion(HWND parent, const std::u16string& base_url, bool manual) {
  CUserSvcMgr* mgr = CUserSvcMgr::GetInstance();
  IUserSvcConfig* config = mgr ? mgr->GetConfig() : nullptr;
  IUserSvcClientInfo* client = mgr ? mgr->GetClientInfo() : nullptr;
  std::u16string latest = config ? config->GetLatestVersion() : std::u16string();
  std::u16string current = client ? client->GetClientVersion() : std::u16string();
  HWND dialogParent = CMgrDlgStack::GetInstance().GetParentWnd();
  CUpdateAttempts attempts(settings_path_);
  // Done before the early returns below, so a failed install is told even when the check is silent
  // or the service gives no version.
  const std::u16string failed = attempts.TakeFailed(current);
  if (!failed.empty()) ShowTip(dialogParent, Tr(u"更新未能安装，版本：") + failed);
  // Without a latest version the service was not reached: that is no news
  // of being current.
  if (!config || latest.empty()) {
    // The second line tells the two causes apart: no configuration interface means no service,
    // while an interface with an empty version means nothing was announced.
    if (manual)
      ShowTip(dialogParent, {Text(u"update_check_failed"), Text(config ? u"update_no_latest" : u"update_no_service")});
    return false;
  }
  // An announced version with a suffix, such as "2.0.4b", also ends here, since IsNewerVersion
  // never offers one.
  if (!IsNewerVersion(latest, current)) {
    if (manual) ShowTip(dialogParent, u"当前已是最新版！");
    return false;
  }
  std::u16string forceText = config ? config->GetValue(u"ForceUpdate") : std::u16string();
  int force = 0;
  try {
    // stoi reads the leading number, so "1x" gives 1. Text without a number, or with one too large
    // for int, throws and ends as not forced.
    force = forceText.empty() ? 0 : std::stoi(std::string(forceText.begin(), forceText.end()));
  } catch (...) {
    force = 0;  // not a number
  }
  // The version whose install just failed is asked for, not forced: forcing
  // it would close the program at every start.
  if (force > 0 && attempts.FailedRecently(latest)) force = 0;
  // A forced update gets an empty cancel text and cannot be closed, so force must have its final
  // value before the dialog is made.
  SDlgTipChina ask(Tr(u"提示"), Tr(u"更新"), force > 0 ? std::u16string() : Tr(u"取消"));
  ask.AddText(Tr(u"检测到新版本，是否关闭软件并更新？"));
  ask.SetClosable(force <= 0);
  INT_PTR answer = ask.DoModal(dialogParent);
  // When forced, the answer is not looked at: whatever DoModal returns, the update goes on.
  if (answer != kAnswerOk && force <= 0) return false;

  std::u16string app_file;
  // The path is needed twice: it gives the folder searched for the updater and is passed on as
  // "/appfile".
  if (!GetModuleFilePath(app_file)) {
    ShowTip(parent, u"Error:无法获取本产品路径");
    return false;
  }
  // The updater is started by its full path, and only when it is there.
  std::u16string folder = UpdaterFolderOverride().empty() ? FolderOf(app_file) : UpdaterFolderOverride();
  std::u16string updater = folder + kUpdater;
  std::u16string version_form = client ? client->GetVersionForm() : std::u16string();
  INT_PTR started = FileExists(updater)
                        ? seams::ShellExecuteOpen(nullptr, u"open", updater,
                                                  UpdaterCommandLine(base_url, version_form, app_file,
                                                                     GetCurrentProcessId()),
                                                  u"", SW_SHOW)
                        : kFileNotFound;
  // ShellExecute signals success with a value above 32; smaller values are error codes, and the
  // tip below shows them.
  if (started > 32) {
    // Recorded only once the updater has really started, so a failed launch is not taken for a
    // failed install in the next run. It must happen before returning, because the caller then
    // closes the program.
    attempts.RecordStarted(latest);
    return true;
  }
  // Formats are checked when compiled, so the translated part is joined.
  ShowTip(parent, Tr(u"Error:无法启动更新器,") + FormatString(u"%d", int(started)));
  return false;
}
