// Loads the account service module usersvc.dll and reaches its export.
#pragma once

#include <windows.h>

#include "platform/modules/include/UserSvcInterfaces.h"

#include <string>

class CUserSvcDll {
 public:
  // Loads usersvc.dll from the program's folder. When it cannot be loaded:
  // the message "can't load usersvc" and the process ends with -1 (through
  // the seams; when a test's seam returns, the object stays unloaded).
  CUserSvcDll();
  explicit CUserSvcDll(const std::u16string& module_path);
  ~CUserSvcDll();
  CUserSvcDll(const CUserSvcDll&) = delete;
  CUserSvcDll& operator=(const CUserSvcDll&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  // The module's export interface; null when the module is not loaded, has
  // no "GetUserSvcExport" or gives none.
  IUserSvcExport* GetExport();
  // Releases the export interface and frees the module.
  void Unload();

 private:
  void Load(const std::u16string& module_path);

  HMODULE module_ = nullptr;
  GetUserSvcExportFn export_fn_ = nullptr;
  bool looked_up_ = false;
};
