// CBLLAdvertiseMgrLoader: loads the advertising module promo.dll from the
// program's folder and resolves its four exports. The program cannot run
// without them: a missing module or export ends the process (exit code -1)
// after its message.
#pragma once

#include <windows.h>

#include <string>

#include "platform/modules/include/PromoInterfaces.h"

class CBLLAdvertiseMgrLoader {
 public:
  static constexpr UINT kExitCode = static_cast<UINT>(-1);

  CBLLAdvertiseMgrLoader();
  // releaseBLLAdvertiseMgrDLL, then the module is freed.
  virtual ~CBLLAdvertiseMgrLoader();
  CBLLAdvertiseMgrLoader(const CBLLAdvertiseMgrLoader&) = delete;
  CBLLAdvertiseMgrLoader& operator=(const CBLLAdvertiseMgrLoader&) = delete;

  // The main manager (null only when loading failed and the exit seam returned).
  IBLLAdvertiseMgr* GetManager();
  IBLLAdvertiseMgr* GetManager2();
  void ReleaseManager2(IBLLAdvertiseMgr* manager);
  bool IsLoaded() const { return module_ != nullptr; }

  // The module the next loader loads; empty for promo.dll beside the program.
  static void SetModulePathForTesting(const std::u16string& path);

 private:
  void Fail(const char16_t* text);

  HMODULE module_ = nullptr;
  GetAdvertiseMgrFn get_ = nullptr;
  GetAdvertiseMgr2Fn get2_ = nullptr;
  ReleaseAdvertiseMgrFn release_ = nullptr;
  ReleaseAdvertiseMgr2Fn release2_ = nullptr;
};
