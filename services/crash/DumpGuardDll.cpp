/*
 * Gets a module handle, then its export function, then the interface that function returns. Load
 * stops at the first it cannot get, so a non-null interface_ means all three steps worked, and
 * RegisterObserver relies on that. The constructor drops Load's answer: after a failed load the
 * object still exists, but RegisterObserver returns false.
 */
#include "services/crash/DumpGuardDll.h"

#include "platform/core/Seams.h"
#include "services/modules/ModuleFile.h"

namespace {

void ShowLoadFailure(const std::u16string& text) { seams::ShowMessageBox(nullptr, text, u"提示", MB_OK); }

}  // namespace

CDumpGuardDll::CDumpGuardDll() : CDumpGuardDll(ProgramFolderPath(u"dumpguard.dll")) {}

CDumpGuardDll::CDumpGuardDll(const std::u16string& module_path) : module_path_(module_path) {
  // Not the virtual calls of a derived class: the object is a CDumpGuardDll here.
  CDumpGuardDll::Clear();
  CDumpGuardDll::Load();
}

CDumpGuardDll::~CDumpGuardDll() = default;

bool CDumpGuardDll::Reset() {
  UnloadAndClear();
  return true;
}

bool CDumpGuardDll::Load() {
  // Frees the module of an earlier Load, which would otherwise keep its reference.
  Reset();
  module_ = LoadLibraryW(module_path_.c_str());
  if (!module_) {
    ShowLoadFailure(u"无法加载DLL,dumpguard.dll");
    return false;
  }
  export_fn_ = FindModuleExport<GetDumpGuardExportFn>(module_, "getBLLDumpCatchMgrExportInterface");
  if (!export_fn_) {
    ShowLoadFailure(u"无法获取导出函数,getBLLDumpCatchMgrExportInterface");
    return false;
  }
  interface_ = export_fn_();
  if (!interface_) {
    ShowLoadFailure(u"函数返回空,getBLLDumpCatchMgrExportInterface");
    return false;
  }
  return true;
}

bool CDumpGuardDll::Unload() {
  // Leaves the fields as they were, so Clear has to follow; UnloadAndClear does both.
  if (!module_) return true;
  return FreeLibrary(module_) != FALSE;
}

void CDumpGuardDll::Clear() {
  module_ = nullptr;
  export_fn_ = nullptr;
  interface_ = nullptr;
}

void CDumpGuardDll::UnloadAndClear() {
  Unload();
  Clear();
}

bool CDumpGuardDll::RegisterObserver(CDumpCatchObserverBase* observer) {
  if (!interface_ || !observer) return false;
  IDumpCatchManager* manager = interface_->GetCatchManager();
  return manager && manager->AddObserver(observer);
}
