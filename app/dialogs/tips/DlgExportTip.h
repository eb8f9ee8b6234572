// "导出成功" after a conversion without failures, with a button that shows
// the output folder (the dialog stays open).
#pragma once

#include <string>

#include "controls/dialogs/SDlgBase.h"

class DlgExportTip : public SDlgBase {
 public:
  explicit DlgExportTip(const std::u16string& outputDir);
  BOOL _HandleEvent(kit::EventArgs* evt) override;

 private:
  std::u16string outputDir_;
};
