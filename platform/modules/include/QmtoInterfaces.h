// The partner module's interfaces (qmto.dll, exports "GetExport" and
// "FreeExport"), shared by the module and the program.
#pragma once

#include <windows.h>

#include <string>

class IQmtoPartnerService {
 public:
  virtual void Shutdown() = 0;

 protected:
  ~IQmtoPartnerService() = default;
};

class IQmtoExport {
 public:
  virtual IQmtoPartnerService* GetPartnerService() = 0;
  // Empty when the partner module has no such value.
  virtual std::u16string GetPartnerValue(const std::u16string& key) = 0;

 protected:
  ~IQmtoExport() = default;
};

using GetQmtoExportFn = IQmtoExport* (WINAPI*)();
using FreeQmtoExportFn = void (WINAPI*)();
