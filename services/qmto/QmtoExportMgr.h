// CQmtoExportMgr: the partner edition's access to the partner module. The
// module is loaded on first use and unloaded with the manager. One live
// instance at a time (ShareCode::SingletonCls); its owner makes and deletes
// it on the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "foundation/base/SingletonCls.h"
#include "services/qmto/QmtoDll.h"

class CQmtoExportMgr : public ShareCode::SingletonCls<CQmtoExportMgr> {
 public:
  CQmtoExportMgr();
  // Unloads the module (partner service shut down first).
  ~CQmtoExportMgr() override;

  // The loader, made (and the module loaded) on first use.
  CQmtoDll& GetLoader();
  IQmtoExport* GetExport();
  // Null / empty when the module gives no interface.
  IQmtoPartnerService* GetPartnerService();
  std::u16string GetPartnerValue(const std::u16string& key);

  // Where the next loader loads the module from; empty for the program's folder.
  static void SetModulePathForTesting(const std::u16string& path);

 private:
  std::unique_ptr<CQmtoDll> loader_;
};
