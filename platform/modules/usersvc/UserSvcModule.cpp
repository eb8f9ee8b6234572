// Stand-in account service module: every operation the program calls is
// recorded for tests and answered from usersvc.ini (UserSvcState.h).
#include "foundation/json/JsonText.h"
#include "platform/modules/common/ModuleCommon.h"
#include "platform/modules/include/UserSvcInterfaces.h"
#include "platform/modules/usersvc/UserSvcState.h"

#include <json/json.h>

#include <atomic>
#include <mutex>

using modules::RecordCall;

namespace {

bool IsWebAddress(const std::u16string& url) {
  auto starts = [&](std::u16string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char16_t c = url[i];
      // Only the address is lowered, so the prefixes passed in must already be lower case.
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return starts(u"http://") || starts(u"https://");
}

class Config : public IUserSvcConfig {
 public:
  std::u16string GetLatestVersion() override {
    RecordCall(u"GetLatestVersion");
    return usersvc::ReadSetting(u"LatestVersion");
  }
  std::u16string GetProductPageUrl() override {
    RecordCall(u"GetProductPageUrl");
    // A value in the settings file wins over the one the program set; that one is returned only
    // while the file has none. The file is read before the lock is taken, as mutex_ guards
    // product_page_ alone.
    std::u16string scripted = usersvc::ReadSetting(u"ProductPageUrl");
    if (!scripted.empty()) return scripted;
    std::lock_guard<std::mutex> lock(mutex_);
    return product_page_;
  }
  void SetProductPageUrl(const std::u16string& url) override {
    RecordCall(u"SetProductPageUrl", {url});
    std::lock_guard<std::mutex> lock(mutex_);
    product_page_ = url;
  }
  bool IsAdPageEnabled() override {
    RecordCall(u"IsAdPageEnabled");
    // Exactly "1" enables the page; a missing setting, "true" or "01" all count as off.
    return usersvc::ReadSetting(u"AdPage") == u"1";
  }
  std::u16string GetReportSwitch() override {
    RecordCall(u"GetReportSwitch");
    return usersvc::ReadSetting(u"ReportSwitch");
  }
  std::u16string GetValue(const std::u16string& key) override {
    RecordCall(u"GetValue", {key});
    return usersvc::ReadValue(key);
  }
  bool GetStartupDecision(intptr_t startup_value) override {
    RecordCall(u"GetStartupDecision", {modules::Decimal(startup_value)});
    // Matches the 1 or 0 that UrlService::GetStartupValue answers; other values mean no.
    return startup_value == 1;
  }

 private:
  std::mutex mutex_;
  std::u16string product_page_;
};

class UrlService : public IUserSvcUrl {
 public:
  intptr_t GetStartupValue(int which) override {
    RecordCall(u"GetStartupValue", {modules::Decimal(which)});
    // The argument is recorded but does not influence the answer.
    return usersvc::ReadSetting(u"Startup") == u"1" ? 1 : 0;
  }

  std::u16string BuildUrl(const std::u16string& json_params, const std::u16string& path,
                          const std::u16string& base_url) override {
    RecordCall(u"BuildUrl", {json_params, path, base_url});
    // The three parts are joined as they are, with no separator added, so path or base_url must
    // bring the "?". With path "p?" and {"a":1,"b":"x"} the result ends in "p?a=1&b=x". Only the
    // parameters are encoded.
    return base_url + path + modules::FromUtf8(EncodeParams(modules::ToUtf8(json_params)));
  }

  // Title and flags are only recorded; the page opened depends on base_url and source_tag.
  void OpenPage(const std::u16string& title, const std::u16string& source_tag, int flags,
                const std::u16string& base_url) override {
    RecordCall(u"OpenPage", {title, source_tag, modules::Decimal(flags), base_url});
    // Addresses come from configuration; only web addresses go to the shell.
    if (!IsWebAddress(base_url)) return;
    std::u16string url = base_url;
    // An address that already has a query is extended with "&source=", any other gets "?source=".
    url += url.find(u'?') == std::u16string::npos ? u'?' : u'&';
    url += u"source=" + modules::FromUtf8(modules::UrlEncode(modules::ToUtf8(source_tag)));
    seams::ShellExecuteOpen(nullptr, u"open", url, u"", u"", SW_SHOWNORMAL);
  }

 private:
  // The members of a JSON object as key=value pairs, both encoded, in the
  // object's key order; anything but an object gives no parameters.
  static std::string EncodeParams(const std::string& json) {
    Json::Value root;
    if (!ParseJsonText(json, root) || !root.isObject()) return {};
    std::string out;
    for (const std::string& name : root.getMemberNames()) {
      const Json::Value& value = root[name];
      // Null keeps its name with an empty value, while arrays and nested objects are left out:
      // {"a":null,"b":[1],"c":true} gives "a=&c=true".
      std::string text;
      if (value.isString()) {
        text = value.asString();
      } else if (value.isBool() || value.isNumeric()) {
        text = value.asString();
      } else if (!value.isNull()) {
        continue;
      }
      // Tests the output rather than the position, since earlier members may have been skipped and
      // must not leave a leading "&".
      if (!out.empty()) out += '&';
      out += modules::UrlEncode(name) + "=" + modules::UrlEncode(text);
    }
    return out;
  }
};

// Nothing is cached: each answer is read from the settings file at the time of the call, so it can
// change between calls.
class ClientInfo : public IUserSvcClientInfo {
 public:
  std::u16string GetClientVersion() override {
    RecordCall(u"GetClientVersion");
    return usersvc::ReadSetting(u"ClientVersion");
  }
  std::u16string GetVersionForm() override {
    RecordCall(u"GetVersionForm");
    return usersvc::ReadSetting(u"VersionForm");
  }
  std::u16string GetMachineCode() override {
    RecordCall(u"GetMachineCode");
    return usersvc::ReadSetting(u"MachineCode");
  }
};

class UserInfo : public IUserSvcUserInfo {
 public:
  std::u16string GetUserId() override {
    RecordCall(u"GetUserId");
    return usersvc::ReadSetting(u"UserId");
  }
};

// Delivers events only between Start and Stop, to [usersvc] ReportUrl; with
// no address it only records them.
class Reporter : public IUserSvcReporter {
 public:
  void Start() override {
    RecordCall(u"Start");
    started_ = true;
  }
  void Stop() override {
    RecordCall(u"Stop");
    started_ = false;
  }
  void SendEvent(const std::u16string& event_name, const std::u16string& json_text) override {
    RecordCall(u"SendEvent", {event_name, json_text});
    // The event is recorded before this check, so tests also see events sent while the reporter is
    // stopped.
    if (!started_) return;
    std::u16string url = usersvc::ReadSetting(u"ReportUrl");
    // An empty ReportUrl fails the address check, so nothing is sent. Otherwise the POST runs on
    // the caller's thread and holds it until the transfer ends or times out; its result is
    // dropped.
    if (IsWebAddress(url)) usersvc::PostEvent(url, event_name, json_text);
  }
  // The keys and the mode are recorded only and do not affect what SendEvent sends.
  void SetServiceKey(const std::u16string& key) override { RecordCall(u"SetServiceKey", {key}); }
  void SetProductKey(const std::u16string& key) override { RecordCall(u"SetProductKey", {key}); }
  void SetMode(int mode) override { RecordCall(u"SetMode", {modules::Decimal(mode)}); }
  // Release's stop, which is not a call of the program's.
  void Halt() { started_ = false; }

 private:
  // Atomic because Start or Stop may come from another thread than SendEvent. An event already
  // past its check is still sent after a Stop.
  std::atomic<bool> started_{false};
};

class UserSvcExport : public IUserSvcExport {
 public:
  // [usersvc] MissingInterfaces lists, comma-separated, the sub-interfaces
  // the module withholds, so tests can play a module that lacks them.
  static bool Offered(std::u16string_view name) {
    // Commas around both the list and the name make whole names match: "Url,Config" becomes
    // ",Url,Config,", which contains ",Url,". Case and spaces count, so "Url, Config" withholds
    // Url but not Config. An empty setting withholds nothing.
    std::u16string missing = u"," + usersvc::ReadSetting(u"MissingInterfaces") + u",";
    return missing.find(u"," + std::u16string(name) + u",") == std::u16string::npos;
  }

  // Ends reporting but frees nothing, so the sub-interfaces stay usable and a later Start turns
  // reporting on again.
  void Release() override {
    RecordCall(u"Release");
    reporter_.Halt();
  }
  void SetHostWindow(HWND host) override { RecordCall(u"SetHostWindow", {modules::Hex(reinterpret_cast<uintptr_t>(host))}); }
  // Until this is called every setting reads as empty: all sub-interfaces are offered and no event
  // is delivered.
  void SetSettingsFile(const std::u16string& path) override {
    RecordCall(u"SetSettingsFile", {path});
    usersvc::SetSettingsFile(path);
  }
  bool PreInit() override {
    RecordCall(u"PreInit");
    return true;
  }
  // This getter and the four below are not recorded. Each reads the list again, so an interface
  // can be withheld later, though a pointer already given out still works. Callers must expect
  // null.
  IUserSvcUrl* GetUrlService() override { return Offered(u"Url") ? &url_ : nullptr; }
  IUserSvcConfig* GetConfig() override { return Offered(u"Config") ? &config_ : nullptr; }
  IUserSvcClientInfo* GetClientInfo() override { return Offered(u"ClientInfo") ? &client_ : nullptr; }
  IUserSvcUserInfo* GetUserInfo() override { return Offered(u"UserInfo") ? &user_ : nullptr; }
  IUserSvcReporter* GetReporter() override { return Offered(u"Reporter") ? &reporter_ : nullptr; }
  void SetWebManagerUrl(const std::u16string& url, int flags) override {
    RecordCall(u"SetWebManagerUrl", {url, modules::Decimal(flags)});
  }
  // Keeps none of its arguments, and no other call here depends on it having run.
  void Initialize(const std::u16string& version, const std::u16string& channel, const std::u16string& product_id,
                  const std::u16string& product_secret, const std::u16string& app_service_url, int flags,
                  const std::u16string& extra) override {
    RecordCall(u"Initialize",
               {version, channel, product_id, product_secret, app_service_url, modules::Decimal(flags), extra});
  }

 private:
  // The getters hand out addresses of these members, so callers must not delete them; they live as
  // long as the export object, which is never destroyed.
  UrlService url_;
  Config config_;
  ClientInfo client_;
  UserInfo user_;
  Reporter reporter_;
};

}  // namespace

extern "C" IUserSvcExport* WINAPI GetUserSvcExport() {
  // One instance for the life of the process, whatever the callers do.
  static UserSvcExport* instance = new UserSvcExport;
  return instance;
}
