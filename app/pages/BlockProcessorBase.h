// BlockProcessorBase: what the main window asks of a conversion page's
// processor. The page processors derive from it; the main window holds
// them only through this interface.
#pragma once

#include <windows.h>

#include <string>

namespace kit {
class SWindow;
struct EventArgs;
}  // namespace kit

class BlockProcessorBase {
 public:
  BlockProcessorBase(kit::SWindow* page, HWND owner) : page_(page), owner_(owner) {}
  virtual ~BlockProcessorBase() = default;
  BlockProcessorBase(const BlockProcessorBase&) = delete;
  BlockProcessorBase& operator=(const BlockProcessorBase&) = delete;

  // The page's message filter while its page is shown; true when handled.
  virtual BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result,
                                    DWORD mapId = 0) = 0;
  // The page's event map while its page is shown; true when handled.
  virtual BOOL _HandleEvent(kit::EventArgs* evt) = 0;

  // Once, after the settings are loaded.
  virtual void InitPage() = 0;
  virtual bool HasFiles() const = 0;
  // Empties the list; false (after telling the user) while a job runs.
  virtual bool ClearFileList() = 0;
  // Makes the page window visible.
  virtual void ShowPage();
  virtual void SetAttachDirName(const std::u16string& name) = 0;
  virtual void RefreshOutputDirCombo() = 0;

  kit::SWindow* GetPageWindow() const { return page_; }
  HWND GetOwnerWindow() const { return owner_; }

 private:
  kit::SWindow* page_;
  HWND owner_;
};
