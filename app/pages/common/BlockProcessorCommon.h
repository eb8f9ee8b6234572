// BlockProcessorCommon: what the three conversion pages share: the file
// list through its adapter, the buttons, the pickers and drops, the page
// timer and the output-folder combo's choices (the folder itself is the
// page's ConversionRun, which the adapter shares). The page classes add the
// file types, the loading of rows and their settings dialog. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/pages/BlockProcessorBase.h"
#include "app/pages/common/ConversionRun.h"
#include "controls/helpers/NamedTimer.h"
#include "platform/core/FilePickerSeam.h"

class ContextBase;
class DropHandler;
class MclvAdapterCommon;

constexpr UINT kOutputDirChoiceMessage = 11111;
constexpr UINT kFilesDroppedMessage = 11112;

struct FileFilterList {
  std::vector<seams::FilePickerFilter> filters;
  bool single_selection = false;
};

class BlockProcessorCommon : public BlockProcessorBase {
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
  // The page's run: its output folder, starts and summaries.
  ConversionRun& GetRun() const { return *run_; }
  void SetAttachDirName(const std::u16string& name) override { run_->SetAttachDirName(name); }
  void RefreshOutputDirCombo() override { run_->RefreshOutputDirCombo(); }

  MclvAdapterCommon* GetAdapter() const { return adapter_; }
  DropHandler* GetDropHandler() const { return drop_; }
  UINT GetPageTimerId() const { return timer_.GetId(); }

 protected:
  // Takes a reference to the adapter, shares its run and hands it to
  // mclv_file.
  void SetAdapter(MclvAdapterCommon* adapter);
  kit::SWindow* Find(const char16_t* name) const;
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
  std::shared_ptr<ConversionRun> run_;
  NamedTimer timer_;
};

// The import queue shared by the pages: paths wait here until the last one
// of an import hands the whole list on.
std::vector<std::u16string>& PendingImports();
