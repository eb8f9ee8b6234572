// The settings dialog: whether exports go into a folder of their own. OK
// stores the choice in the output settings (written to the settings file
// when the program closes).
#pragma once

#include "controls/dialogs/SDlgBase.h"

class DlgSetting : public SDlgBase {
 public:
  DlgSetting();

  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

 private:
  void OnOk();
  kit::SWindow* check_ = nullptr;
};
