// The program's single gateway to the account service module: loads it,
// hands it the product values once and gives out its sub-interfaces.
//
// Made on the user-interface thread at the start of the program, before any
// other thread exists, and released explicitly at the end (never by static
// destruction: its destructor frees a DLL). A missing export or
// sub-interface is a missing service: the call is skipped and the accessor
// gives null, which callers treat as "no service".
#pragma once

#include <windows.h>

#include "platform/modules/include/UserSvcInterfaces.h"
#include "services/usersvc/UserSvcDll.h"
#include "services/usersvc/UserSvcProductValues.h"

#include <memory>

class CUserSvcMgr {
 public:
  // Made on first call, which loads the module or ends the process.
  static CUserSvcMgr* GetInstance();
  static void ReleaseInstance();
  // The instance when it exists, else null; never loads the module (for the
  // crash report, which must not start anything on a crashing thread).
  static CUserSvcMgr* GetExistingInstance();

  // Once per process: later calls return false and change nothing. False
  // also when the module gives no export interface (the values are kept).
  bool Init(const UserSvcProductValues& values);
  // Init (without the last spare value), then the host window and the
  // web-manager address; turns the report sender on when the report switch
  // is "1". Returns the module's start-up decision (false without service).
  bool StartForCaption(HWND host, const UserSvcProductValues& values);

  IUserSvcUrl* GetUrlService();
  IUserSvcConfig* GetConfig();
  IUserSvcClientInfo* GetClientInfo();
  IUserSvcUserInfo* GetUserInfo();
  IUserSvcReporter* GetReporter();

  // The values Init stored (without the settings-file path).
  const UserSvcProductValues& GetProductValues() const { return values_; }

  // The module the next GetInstance loads; empty for usersvc.dll beside the
  // program.
  static void SetModulePathForTesting(const std::u16string& path);
  // Releases the instance and forgets that Init ran.
  static void ResetForTesting();

 private:
  CUserSvcMgr();
  ~CUserSvcMgr();
  CUserSvcMgr(const CUserSvcMgr&) = delete;
  CUserSvcMgr& operator=(const CUserSvcMgr&) = delete;

  IUserSvcExport* Export();

  std::unique_ptr<CUserSvcDll> loader_;
  UserSvcProductValues values_;
};
