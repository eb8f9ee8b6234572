// The processor a conversion page has until its own lands: it shows the
// page and lists nothing.
#pragma once

#include "app/pages/BlockProcessorBase.h"

class PlainPageProcessor : public BlockProcessorBase {
 public:
  using BlockProcessorBase::BlockProcessorBase;
  BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override { return FALSE; }
  BOOL _HandleEvent(kit::EventArgs*) override { return FALSE; }
  void InitPage() override {}
  bool HasFiles() const override { return false; }
  bool ClearFileList() override { return true; }
  void SetAttachDirName(const std::u16string& name) override { attachDirName_ = name; }
  void RefreshOutputDirCombo() override {}
  const std::u16string& GetAttachDirName() const { return attachDirName_; }

 private:
  std::u16string attachDirName_;
};
