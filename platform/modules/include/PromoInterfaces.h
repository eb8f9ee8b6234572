// The advertising module's interfaces (promo.dll), shared by the module and
// the program.
#pragma once

#include <windows.h>

#include <string>

// Implemented by the program; the module calls it.
class IBLLAdvertiseMgrInterface {
 public:
  virtual void RunAdStatus(const std::u16string& text) = 0;
  virtual ~IBLLAdvertiseMgrInterface() = default;
  virtual bool BindAdClick() = 0;
};

class IBLLAdvertiseMgr {
 public:
  virtual void OnClick(const std::u16string& first, const std::u16string& second, const std::u16string& third) = 0;
  virtual void RegisterUI(IBLLAdvertiseMgrInterface* ui) = 0;
  virtual void SetUserId(const std::u16string& user_id) = 0;

 protected:
  ~IBLLAdvertiseMgr() = default;
};

// getBLLAdvertiseMgrDLL / releaseBLLAdvertiseMgrDLL: the main manager.
using GetAdvertiseMgrFn = IBLLAdvertiseMgr* (WINAPI*)();
using ReleaseAdvertiseMgrFn = void (WINAPI*)();
// getBLLAdvertiseMgrDLL2 / releaseBLLAdvertiseMgrDLL2: a second manager,
// released by handing it back.
using GetAdvertiseMgr2Fn = IBLLAdvertiseMgr* (WINAPI*)();
using ReleaseAdvertiseMgr2Fn = void (WINAPI*)(IBLLAdvertiseMgr* manager);

// Test hook "RunAdStatusForTesting": the module calls RunAdStatus(text) on
// the registered UI; false when none is registered.
using RunAdStatusForTestingFn = bool (WINAPI*)(const char16_t* text);
