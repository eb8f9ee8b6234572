// Loads the crash-catching module dumpguard.dll and keeps its export
// interface. A module that is missing or incomplete is shown to the user and
// leaves the program without crash reports; the module is never unloaded by
// the destructor (its filter may still run while the process ends).
#pragma once

#include <windows.h>

#include "platform/modules/include/DumpGuardInterfaces.h"

#include <string>

class CDumpGuardDll {
 public:
  // Loads dumpguard.dll from the program's folder.
  CDumpGuardDll();
  explicit CDumpGuardDll(const std::u16string& module_path);
  virtual ~CDumpGuardDll();
  CDumpGuardDll(const CDumpGuardDll&) = delete;
  CDumpGuardDll& operator=(const CDumpGuardDll&) = delete;

  virtual bool Reset();
  // Shows what is missing ("提示") and answers false when the module, its
  // export or the export's interface is missing.
  virtual bool Load();
  virtual bool Unload();
  virtual void Clear();
  virtual void UnloadAndClear();

  IDumpGuardExport* GetExportInterface() const { return interface_; }

  // Registers observer with the module's catch manager; false when there is
  // no interface or manager.
  bool RegisterObserver(CDumpCatchObserverBase* observer);

 private:
  std::u16string module_path_;
  HMODULE module_ = nullptr;
  GetDumpGuardExportFn export_fn_ = nullptr;
  IDumpGuardExport* interface_ = nullptr;
};
