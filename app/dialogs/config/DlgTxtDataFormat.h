// The data-format dialog of the TXT page: a template text, the delimiter of
// its cells, and a field per cell of its first line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/config/DlgDataFormat.h"

class DlgTxtDataFormat : public DlgDataFormat {
 public:
  DlgTxtDataFormat(HWND owner, const std::vector<int32_t>& fieldIds, char16_t delimiter);

  // Read after DoModal gave kAnswerOk. Without an applied template: the page's ids.
  std::pair<std::vector<int32_t>, char16_t> GetHeaderSelsAndDelimiter() const;
  std::u16string GetDelimiterText() const { return std::u16string(1, delimiter_); }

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
  // 0 when the custom delimiter is empty.
  char16_t GetDelimiter() const;

  HWND owner_;
  char16_t delimiter_;
  std::u16string templateText_;
  std::vector<int32_t> fieldIds_;
};
