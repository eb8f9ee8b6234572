// The account service module's interfaces (usersvc.dll, export
// "GetUserSvcExport"), shared by the module and the program. Operations are
// declared in the module's order; the program calls no others.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class IUserSvcConfig {
 public:
  // The newest client version the service announces.
  virtual std::u16string GetLatestVersion() = 0;
  // Empty when the service names no product page.
  virtual std::u16string GetProductPageUrl() = 0;
  virtual void SetProductPageUrl(const std::u16string& url) = 0;
  virtual bool IsAdPageEnabled() = 0;
  // "1" when usage reports are on.
  virtual std::u16string GetReportSwitch() = 0;
  // "jcurl", "squrl", "kfurl", "ForceUpdate", ...; empty when unknown.
  virtual std::u16string GetValue(const std::u16string& key) = 0;
  // Whether the caption runs its start-up step.
  virtual bool GetStartupDecision(intptr_t startup_value) = 0;

 protected:
  ~IUserSvcConfig() = default;
};

class IUserSvcUrl {
 public:
  virtual intptr_t GetStartupValue(int which) = 0;
  // base_url + path + the parameters of json_params URL-encoded.
  virtual std::u16string BuildUrl(const std::u16string& json_params, const std::u16string& path,
                                  const std::u16string& base_url) = 0;
  virtual void OpenPage(const std::u16string& title, const std::u16string& source_tag, int flags,
                        const std::u16string& base_url) = 0;

 protected:
  ~IUserSvcUrl() = default;
};

class IUserSvcClientInfo {
 public:
  virtual std::u16string GetClientVersion() = 0;
  virtual std::u16string GetVersionForm() = 0;
  virtual std::u16string GetMachineCode() = 0;

 protected:
  ~IUserSvcClientInfo() = default;
};

class IUserSvcUserInfo {
 public:
  virtual std::u16string GetUserId() = 0;

 protected:
  ~IUserSvcUserInfo() = default;
};

class IUserSvcReporter {
 public:
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void SendEvent(const std::u16string& event_name, const std::u16string& json_text) = 0;
  virtual void SetServiceKey(const std::u16string& key) = 0;
  virtual void SetProductKey(const std::u16string& key) = 0;
  virtual void SetMode(int mode) = 0;

 protected:
  ~IUserSvcReporter() = default;
};

class IUserSvcExport {
 public:
  virtual void Release() = 0;
  virtual void SetHostWindow(HWND host) = 0;
  virtual void SetSettingsFile(const std::u16string& path) = 0;
  virtual bool PreInit() = 0;
  virtual IUserSvcUrl* GetUrlService() = 0;
  virtual IUserSvcConfig* GetConfig() = 0;
  virtual IUserSvcClientInfo* GetClientInfo() = 0;
  virtual IUserSvcUserInfo* GetUserInfo() = 0;
  virtual IUserSvcReporter* GetReporter() = 0;
  virtual void SetWebManagerUrl(const std::u16string& url, int flags) = 0;
  virtual void Initialize(const std::u16string& version, const std::u16string& channel,
                          const std::u16string& product_id, const std::u16string& product_secret,
                          const std::u16string& app_service_url, int flags, const std::u16string& extra) = 0;

 protected:
  ~IUserSvcExport() = default;
};

// The export "GetUserSvcExport": the same instance on every call.
using GetUserSvcExportFn = IUserSvcExport* (WINAPI*)();
