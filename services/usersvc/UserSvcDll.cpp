/*
 * Owns the module handle from construction to Unload. The export function is looked up on the
 * first GetExport and its address kept, while the interface is asked of the module at each call.
 */
#include "services/usersvc/UserSvcDll.h"

#include "platform/core/Seams.h"
#include "services/modules/ModuleFile.h"

CUserSvcDll::CUserSvcDll() { Load(ProgramFolderPath(u"usersvc.dll")); }

CUserSvcDll::CUserSvcDll(const std::u16string& module_path) { Load(module_path); }

CUserSvcDll::~CUserSvcDll() { Unload(); }

void CUserSvcDll::Load(const std::u16string& module_path) {
  module_ = LoadLibraryW(module_path.c_str());
  if (module_) return;
  seams::ShowMessageBox(nullptr, u"can't load usersvc", u"Tip", MB_OK);
  seams::ExitProcessNow(static_cast<UINT>(-1));
}

IUserSvcExport* CUserSvcDll::GetExport() {
  if (!module_) return nullptr;
  if (!looked_up_) {
    export_fn_ = FindModuleExport<GetUserSvcExportFn>(module_, "GetUserSvcExport");
    // Set even when the lookup fails, so a missing export is not searched for again.
    looked_up_ = true;
  }
  return export_fn_ ? export_fn_() : nullptr;
}

void CUserSvcDll::Unload() {
  if (!module_) return;
  // The interface's code lives in the module, so it must be released before the library is freed.
  if (IUserSvcExport* exported = GetExport()) exported->Release();
  FreeLibrary(module_);
  // Clearing the state makes a second Unload do nothing, as when the destructor runs after an
  // explicit call.
  module_ = nullptr;
  export_fn_ = nullptr;
  looked_up_ = false;
}
