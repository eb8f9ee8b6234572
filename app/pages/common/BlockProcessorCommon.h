// BlockProcessorCommon: what the three conversion pages share: the file
// list through its adapter, the buttons, the pickers and drops, the page
// timer and the output-folder combo. The page classes add the file types,
// the loading of rows and their settings dialog. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "app/pages/BlockProcessorBase.h"
#include "app/pages/common/FilePathParts.h"
#include "app/pages/common/PageOutputHost.h"
#include "controls/helpers/NamedTimer.h"
#include "platform/core/FilePickerSeam.h"

class ContextBase;
class DropHandler;
class MclvAdapterCommon;
class SComboBoxEx;

constexpr UINT kOutputDirChoiceMessage = 11111;
constexpr UINT kFilesDroppedMessage = 11112;

struct FileFilterList {
  std::vector<seams::FilePickerFilter> filters;
  bool single_selection = false;
};

class BlockProcessorCommon : public BlockProcessorBase, public PageOutputHost {
 public:
  BlockProcessorCommon(kit::SWindow* page, HWND owner);
  ~BlockProcessorCommon() override;

  BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD mapId = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;
  virtual void ImportFiles(const std::vector<std::u16string>& paths) = 0;
  virtual FileFilterList GetFileFilters() const = 0;

  bool HasFiles() const override;
  bool ClearFileList() override;
  void ShowFileList(bool hasFiles);
  std::u16string GetOutCustomDirText() const { return u"[" + customDir_.GetFolder() + u"]"; }
  void SetOutCustomDirText(const std::u16string& text);
  void SetOutCustomDir(const std::u16string& folder) override { customDir_.SetFolder(folder); }
  const std::u16string& GetOutCustomDir() const { return customDir_.GetFolder(); }
  void SetAttachDirName(const std::u16string& name) override { attachDir_.SetFolder(name); }
  std::u16string GetOutputDir() const override;
  void RefreshOutputDirCombo() override;

  MclvAdapterCommon* GetAdapter() const { return adapter_; }
  DropHandler* GetDropHandler() const { return drop_; }
  UINT GetPageTimerId() const { return timer_.GetId(); }

 protected:
  // Takes a reference to the adapter and hands it to mclv_file.
  void SetAdapter(MclvAdapterCommon* adapter);
  kit::SWindow* Find(const char16_t* name) const;
  SComboBoxEx* OutputCombo() const;
  void AddFiles();
  void AddFolders();
  void RemoveAll();
  void OnOutputDirChoice(WPARAM wp);
  void OnFilesDropped();
  void OpenOutputDir();
  // One row per loaded file, its context made by the page; then the load
  // failures, then the list shown.
  void AddLoadedRow(const std::u16string& input_path, ContextBase* context);
  void FinishImport();
  void ShowEmptyFolderTip() const;
  void ShowBusyTip() const;

 private:
  DropHandler* drop_ = nullptr;
  MclvAdapterCommon* adapter_ = nullptr;
  NamedTimer timer_;
  FilePathParts customDir_;
  FilePathParts attachDir_;
};

// The import queue shared by the pages: paths wait here until the last one
// of an import hands the whole list on.
std::vector<std::u16string>& PendingImports();
