// What the list view tests share: a focusable widget that writes down the
// focus and characters it receives ("set a1" = widget a of row 1).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SItemPanel.h"
#include "tests/support/WinTestUtil.h"
#include "tests/support/kit/UiDriver.h"

namespace kittest {

class SFocusProbe : public kit::SWindow {
  KIT_CLASS_NAME(SFocusProbe, kit::SWindow, u"focusprobe")
 public:
  SFocusProbe() {
    focusable_ = true;
    clickable_ = true;
  }
  static std::vector<std::u16string>& Log() {
    static auto* log = new std::vector<std::u16string>();
    return *log;
  }

 protected:
  void OnSetFocus() override { Log().push_back(u"set " + Tag()); }
  void OnKillFocus() override { Log().push_back(u"kill " + Tag()); }
  void OnChar(UINT ch, UINT, UINT) override { Log().push_back(u"char " + Tag() + char16_t(ch)); }

 private:
  std::u16string Tag() const {
    kit::SWindow* w = GetParent();
    while (w && !kit::sobj_cast<kit::SItemPanel>(w)) w = w->GetParent();
    auto* panel = kit::sobj_cast<kit::SItemPanel>(w);
    int row = panel ? int(panel->GetItemIndex()) : -1;
    return GetName() + (row >= 0 ? std::u16string(1, char16_t(u'0' + row % 10)) : u"?");
  }
};

// Input through the UI driver.
using uitest::ClickAt;
using uitest::PostMouse;
using uitest::PressKey;
using uitest::TypeChar;

}  // namespace kittest
