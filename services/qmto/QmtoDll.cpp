/*
 * Ties a loaded module to the object's life: the constructors load it, GetExport finds its
 * functions on first use, and the destructor shuts it down.
 */
#include "services/qmto/QmtoDll.h"

#include "platform/core/Seams.h"
#include "services/modules/ModuleFile.h"

// By full path: a qmto.dll elsewhere on the search path is never picked up.
CQmtoDll::CQmtoDll() { Load(ProgramFolderPath(u"qmto.dll")); }

CQmtoDll::CQmtoDll(const std::u16string& module_path) { Load(module_path); }

CQmtoDll::~CQmtoDll() { Unload(); }

void CQmtoDll::Load(const std::u16string& module_path) {
  module_ = LoadLibraryW(module_path.c_str());
  if (module_) return;
  seams::ShowMessageBox(nullptr, u"can't load qmto", u"Tip", MB_OK);
  seams::ExitProcessNow(static_cast<UINT>(-1));
}

IQmtoExport* CQmtoDll::GetExport() {
  if (!module_) return nullptr;
  // The flag records the lookup, so a missing export is not searched for again.
  if (!looked_up_) {
    free_export_ = FindModuleExport<FreeQmtoExportFn>(module_, "FreeExport");
    get_export_ = FindModuleExport<GetQmtoExportFn>(module_, "GetExport");
    looked_up_ = true;
  }
  return get_export_ ? get_export_() : nullptr;
}

void CQmtoDll::Unload() {
  if (!module_) return;
  // GetExport also fills free_export_ if nobody asked before. Both calls into the module must come
  // before FreeLibrary unmaps its code.
  if (IQmtoExport* exported = GetExport()) {
    if (IQmtoPartnerService* service = exported->GetPartnerService()) service->Shutdown();
  }
  if (free_export_) free_export_();
  FreeLibrary(module_);
  module_ = nullptr;
  get_export_ = nullptr;
  free_export_ = nullptr;
  looked_up_ = false;
}
