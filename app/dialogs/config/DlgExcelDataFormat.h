// The data-format dialog of the Excel page: a template table, the number of
// its header line, and a field per header cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/config/DlgDataFormat.h"
#include "engine/table/ColumnTable.h"

class DlgExcelDataFormat : public DlgDataFormat {
 public:
  DlgExcelDataFormat(HWND owner, const std::vector<int32_t>& fieldIds, int32_t headerLine);

  // Read after DoModal gave kAnswerOk. Without an applied template: the page's own.
  std::vector<int32_t> GetHeaderSels() const;
  int32_t GetLinePos() const { return appliedLine_; }

 protected:
  std::u16string GetTemplateCopyPath() override;
  bool LoadTemplate(const std::u16string& path) override;
  std::u16string ChooseTemplateFile() override;
  void DisableSecondRowSave() override;
  void ApplyTemplate() override;
  void OnInitSecondRow() override;
  bool OnSecondRowEvent(kit::EventArgs* evt) override;
  std::u16string GetCopyFolder() const override;

 private:
  void OnRowEditChanged(kit::SWindow* edit);

  HWND owner_;
  int32_t headerLine_;
  ColumnTable templateTable_;
  std::vector<int32_t> fieldIds_;
  int32_t appliedLine_;
};
