// Stand-in crash catcher: an unhandled-exception filter that tells its
// observers once per crash and then lets the process end.
#include "platform/modules/common/ModuleCommon.h"
#include "platform/modules/include/DumpGuardInterfaces.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

using modules::RecordCall;

namespace {

class CatchManager : public IDumpCatchManager {
 public:
  bool AddObserver(CDumpCatchObserverBase* observer) override {
    RecordCall(u"AddObserver", {modules::Hex(reinterpret_cast<uintptr_t>(observer))});
    if (!observer) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    // Adding an observer again changes nothing but still returns true. The list borrows the
    // pointers and never deletes them, so an observer has to stay alive while it is registered.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
    return true;
  }
  bool RemoveObserver(CDumpCatchObserverBase* observer) override {
    RecordCall(u"RemoveObserver", {modules::Hex(reinterpret_cast<uintptr_t>(observer))});
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end()) return false;
    observers_.erase(it);
    return true;
  }
  // Returns a copy so that the filter calls observers without holding the lock; an observer that
  // calls AddObserver or RemoveObserver would otherwise block on a mutex its own thread holds.
  std::vector<CDumpCatchObserverBase*> Observers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return observers_;
  }

 private:
  std::mutex mutex_;
  std::vector<CDumpCatchObserverBase*> observers_;
};

CatchManager& Manager() {
  // Never deleted, so the filter can still use it for a crash late in process exit, after static
  // objects are destroyed.
  static CatchManager* manager = new CatchManager;
  return *manager;
}

LONG WINAPI CatchFilter(EXCEPTION_POINTERS* info) {
  // A crash inside an observer must not run the observers again.
  static std::atomic<bool> inside{false};
  // exchange sets the flag and returns its old value in one step, so of two threads crashing
  // together only one gets past this line.
  if (inside.exchange(true)) return EXCEPTION_EXECUTE_HANDLER;
  char text[96];
  if (info && info->ExceptionRecord) {
    // Code 0xC0000005 gives "unhandled exception 0xC0000005", 30 characters, well within the
    // buffer. The text lives on this stack frame, so an observer that needs it later must copy it.
    snprintf(text, sizeof text, "unhandled exception 0x%08lX",
             static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
  } else {
    snprintf(text, sizeof text, "unhandled exception");
  }
  for (CDumpCatchObserverBase* observer : Manager().Observers()) {
    try {
      observer->OnDumpCatch(info, text);
    } catch (...) {
      // An observer's failure must not keep the others from their report.
    }
  }
  // Cleared so that a later run, such as a second RaiseDumpCatchForTesting, reaches the observers
  // again.
  inside = false;
  return EXCEPTION_EXECUTE_HANDLER;
}

class DumpGuardExport : public IDumpGuardExport {
 public:
  IDumpCatchManager* GetCatchManager() override {
    RecordCall(u"GetCatchManager");
    // The program gets the manager only through this call, so the filter is in place before it can
    // add an observer. Later calls skip the installation and do not displace a filter set in
    // between.
    std::call_once(installed_, [] { SetUnhandledExceptionFilter(&CatchFilter); });
    return &Manager();
  }

 private:
  std::once_flag installed_;
};

}  // namespace

extern "C" IDumpGuardExport* WINAPI getBLLDumpCatchMgrExportInterface() {
  static DumpGuardExport* instance = new DumpGuardExport;
  return instance;
}

extern "C" LONG WINAPI RaiseDumpCatchForTesting(DWORD code, BOOL with_info) {
  RecordCall(u"Raise", {modules::Hex(code), with_info ? u"1" : u"0"});
  EXCEPTION_RECORD record = {};
  record.ExceptionCode = code;
  record.ExceptionAddress = reinterpret_cast<void*>(&RaiseDumpCatchForTesting);
  CONTEXT context = {};
  EXCEPTION_POINTERS pointers = {&record, &context};
  // Calls the filter directly and raises nothing, so the process goes on and the caller receives
  // EXCEPTION_EXECUTE_HANDLER. The null pointer exercises the branch that has no exception code to
  // report.
  return CatchFilter(with_info ? &pointers : nullptr);
}
