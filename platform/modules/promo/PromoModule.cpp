// Stand-in advertising module: its managers record what the program tells
// them; a test hook makes the module send a status to the registered UI.
#include "platform/modules/common/ModuleCommon.h"
#include "platform/modules/include/PromoInterfaces.h"

#include <mutex>

using modules::RecordCall;

namespace {

// Managers differ only in name_, which starts their recorded calls: a click on the second one is
// recorded as "Mgr2.OnClick". The UI pointer is borrowed, never deleted here, and mutex_ guards
// it.
class AdvertiseMgr : public IBLLAdvertiseMgr {
 public:
  explicit AdvertiseMgr(std::u16string name) : name_(std::move(name)) {}

  void OnClick(const std::u16string& first, const std::u16string& second, const std::u16string& third) override {
    RecordCall(name_ + u".OnClick", {first, second, third});
  }
  // A later registration replaces the earlier one, and a null ui has the same effect as Forget.
  void RegisterUI(IBLLAdvertiseMgrInterface* ui) override {
    RecordCall(name_ + u".RegisterUI", {modules::Hex(reinterpret_cast<uintptr_t>(ui))});
    std::lock_guard<std::mutex> lock(mutex_);
    ui_ = ui;
  }
  void SetUserId(const std::u16string& user_id) override { RecordCall(name_ + u".SetUserId", {user_id}); }

  // The lock covers the pointer, not the object behind it, so the UI must outlive whatever the
  // caller then does with it.
  IBLLAdvertiseMgrInterface* Ui() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ui_;
  }
  void Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    ui_ = nullptr;
  }

 private:
  std::u16string name_;
  std::mutex mutex_;
  IBLLAdvertiseMgrInterface* ui_ = nullptr;
};

// Created on first use and never deleted, so the pointer handed to the program stays valid after
// release.
AdvertiseMgr& MainMgr() {
  static AdvertiseMgr* manager = new AdvertiseMgr(u"Mgr");
  return *manager;
}

AdvertiseMgr& SecondMgr() {
  static AdvertiseMgr* manager = new AdvertiseMgr(u"Mgr2");
  return *manager;
}

}  // namespace

extern "C" IBLLAdvertiseMgr* WINAPI getBLLAdvertiseMgrDLL() {
  RecordCall(u"getBLLAdvertiseMgrDLL");
  return &MainMgr();
}

extern "C" IBLLAdvertiseMgr* WINAPI getBLLAdvertiseMgrDLL2() {
  RecordCall(u"getBLLAdvertiseMgrDLL2");
  return &SecondMgr();
}

extern "C" void WINAPI releaseBLLAdvertiseMgrDLL() {
  RecordCall(u"releaseBLLAdvertiseMgrDLL");
  // The UI is going away with the program's bottom part.
  MainMgr().Forget();
}

extern "C" void WINAPI releaseBLLAdvertiseMgrDLL2(IBLLAdvertiseMgr* manager) {
  // Only the second manager's own address counts; the main manager's pointer or null is recorded
  // as "unknown" and clears nothing.
  RecordCall(u"releaseBLLAdvertiseMgrDLL2", {manager == &SecondMgr() ? u"Mgr2" : u"unknown"});
  if (manager == &SecondMgr()) SecondMgr().Forget();
}

extern "C" bool WINAPI RunAdStatusForTesting(const char16_t* text) {
  // The UI is called after mutex_ is released, so it may register itself again from inside
  // RunAdStatus without a deadlock.
  IBLLAdvertiseMgrInterface* ui = MainMgr().Ui();
  if (!ui) return false;
  ui->RunAdStatus(text ? text : u"");
  return true;
}
