// The failure summary after an import or a conversion: a red headline, the
// reasons each followed by their files, a customer-service button and
// either OK or a button that shows the output folder.
#pragma once

#include <string>
#include <vector>

#include "app/dialogs/tips/ErrorTipLvAdapter.h"
#include "controls/dialogs/SDlgBase.h"
#include "controls/helpers/NamedTimer.h"

class DlgErrorTip : public SDlgBase {
 public:
  DlgErrorTip(const std::vector<FailureLine>& lines, const std::u16string& outputDir, const std::u16string& summary);
  ~DlgErrorTip() override;

  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

 private:
  void OnInitDialog(HWND hWnd);

  ErrorTipLvAdapter* adapter_;  // reference counted
  std::vector<FailureLine> lines_;
  std::u16string outputDir_, summary_;
  NamedTimer repaintTimer_;
};
