// The files an import filtered out (unknown type or already listed), with
// their count, OK and a customer-service button.
#pragma once

#include <string>
#include <vector>

#include "controls/dialogs/SDlgBase.h"

class LoadFailedLvAdapter;

class DlgLoadFailed : public SDlgBase {
 public:
  explicit DlgLoadFailed(const std::vector<std::u16string>& fileTexts);
  ~DlgLoadFailed() override;

  const std::u16string& GetTipText() const { return tipText_; }

  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

 private:
  LoadFailedLvAdapter* adapter_;  // reference counted
  std::u16string tipText_;
};
