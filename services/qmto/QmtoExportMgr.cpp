/*
 * Puts off loading the partner module until a getter first needs it: each one goes through
 * GetLoader, which creates the loader and keeps it.
 */
#include "services/qmto/QmtoExportMgr.h"

namespace {

std::u16string& ModulePath() {
  // Never deleted, so it stays valid while other statics are destroyed.
  static auto* path = new std::u16string;
  return *path;
}

}  // namespace

void CQmtoExportMgr::SetModulePathForTesting(const std::u16string& path) { ModulePath() = path; }

CQmtoExportMgr::CQmtoExportMgr() = default;

CQmtoExportMgr::~CQmtoExportMgr() { loader_.reset(); }

CQmtoDll& CQmtoExportMgr::GetLoader() {
  // The path is read only here; one set after the loader exists does not change it.
  if (!loader_) loader_ = ModulePath().empty() ? std::make_unique<CQmtoDll>() : std::make_unique<CQmtoDll>(ModulePath());
  return *loader_;
}

IQmtoExport* CQmtoExportMgr::GetExport() { return GetLoader().GetExport(); }

IQmtoPartnerService* CQmtoExportMgr::GetPartnerService() {
  IQmtoExport* exported = GetExport();
  return exported ? exported->GetPartnerService() : nullptr;
}

std::u16string CQmtoExportMgr::GetPartnerValue(const std::u16string& key) {
  IQmtoExport* exported = GetExport();
  return exported ? exported->GetPartnerValue(key) : std::u16string();
}
