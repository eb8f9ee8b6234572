// The crash catcher's interfaces (dumpguard.dll, export
// "getBLLDumpCatchMgrExportInterface"), shared by the module and the program.
#pragma once

#include <windows.h>

// Told of an unhandled exception, on the crashing thread. info may be null;
// text is the catcher's description in the ANSI code page.
class CDumpCatchObserverBase {
 public:
  virtual int OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) = 0;
  virtual ~CDumpCatchObserverBase() = default;
};

class IDumpCatchManager {
 public:
  // Each observer is called once per crash, in the order added; an observer
  // added twice is kept once. False for a null observer.
  virtual bool AddObserver(CDumpCatchObserverBase* observer) = 0;
  virtual bool RemoveObserver(CDumpCatchObserverBase* observer) = 0;

 protected:
  ~IDumpCatchManager() = default;
};

class IDumpGuardExport {
 public:
  // Installs the catcher's unhandled-exception filter on first call.
  virtual IDumpCatchManager* GetCatchManager() = 0;

 protected:
  ~IDumpGuardExport() = default;
};

using GetDumpGuardExportFn = IDumpGuardExport* (WINAPI*)();

// Test hook "RaiseDumpCatchForTesting": runs the catcher's filter on a
// synthetic record with this code (no exception information when
// with_info is false); returns the filter's answer.
using RaiseDumpCatchForTestingFn = LONG (WINAPI*)(DWORD code, BOOL with_info);
