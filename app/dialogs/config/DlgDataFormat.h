// What the two data-format dialogs share: the layout, the template copy kept
// in the data folder (so the next opening shows the same template), the
// list of input columns with a field combo each, and the tutorial link.
// Each kind keeps its copy in a folder of its own inside the data folder;
// only that copy is ever replaced, and only once the new one is written.
#pragma once

#include <string>

#include "app/dialogs/config/DataFormatLvAdapter.h"
#include "controls/dialogs/SDlgBase.h"
#include "controls/tooltips/STooltip.h"

class DlgDataFormat : public SDlgBase {
 public:
  DlgDataFormat();
  ~DlgDataFormat() override;

  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

  // The all-users application-data folder + "\ZAVRO".
  static std::u16string GetDataFolder();
  // Tests put the data folder elsewhere; empty restores it.
  static void SetDataFolderForTesting(const std::u16string& folder);

 protected:
  // The stored copy, or empty.
  virtual std::u16string GetTemplateCopyPath() = 0;
  virtual bool LoadTemplate(const std::u16string& path) = 0;
  virtual std::u16string ChooseTemplateFile() = 0;
  virtual void DisableSecondRowSave() = 0;
  virtual void ApplyTemplate() = 0;
  // The subclass's opening, before the base's.
  virtual void OnInitSecondRow() = 0;
  // The subclass's own events; true when handled.
  virtual bool OnSecondRowEvent(kit::EventArgs* evt) = 0;

  // The folder of this kind's copy.
  virtual std::u16string GetCopyFolder() const = 0;
  // Shows the list with the rows, the pending positions applied once.
  void ShowColumns(const std::vector<std::u16string>& texts);
  void SetPendingPositions(std::vector<int32_t> positions) { pending_ = std::move(positions); }
  bool HasAppliedTemplate() const { return applied_; }
  // The save button of the named second row.
  void EnableSaveIn(const char16_t* rowName, bool enable);

  DataFormatLvAdapter* adapter_;  // reference counted
  std::u16string templatePath_;

 private:
  void OnInitDialog();
  void OnChooseTemplate();
  // Writes the chosen file as this kind's copy; the old copy goes only after.
  void ReplaceTemplateCopy(const std::u16string& chosen);
  void ShowSelected(const std::u16string& path);
  void OpenTutorial();

  std::vector<int32_t> pending_;
  bool applied_ = false;
  STooltip tooltip_{150};  // the pointed tips of the dialog's widgets
};
