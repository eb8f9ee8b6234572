// Runs a dialog under test with a step, as uitest::RunModal does, and
// answers every tip dialog it opens: each tip's text lines are recorded
// and the tip is confirmed. Other dialogs it opens (progress dialogs) run
// on their own. A dialog its step leaves open is ended with 99.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/dialogs/SDlgTipChina.h"
#include "names/WidgetNames.h"
#include "platform/kit/SHostDialog.h"
#include "tests/support/kit/UiDriver.h"

class DialogScript {
 public:
  using Step = std::function<void(uitest::UiDriver& dialog)>;

  INT_PTR Run(kit::SHostDialog& dialog, Step step) {
    kit::ScopedModalHook hook([&](kit::SHostDialog& dlg) {
      uitest::UiDriver driver(dlg);
      if (&dlg == &dialog) {
        if (step) step(driver);
        // A step that failed half-way leaves no dialog waiting for input.
        if (IsWindowVisible(dlg.m_hWnd)) dlg.EndDialog(99);
      } else if (auto* tip = dynamic_cast<SDlgTipChina*>(&dlg)) {
        tips.push_back(Lines(*tip));
        tip->EndDialog(kAnswerOk);
      }
    });
    return dialog.DoModal(nullptr);
  }

  // The text lines of each tip shown, in order.
  std::vector<std::vector<std::u16string>> tips;

 private:
  static std::vector<std::u16string> Lines(SDlgTipChina& tip) {
    std::vector<std::u16string> out;
    kit::SWindow* body = tip.FindChildByName(names::WidgetNames.wnd_tip);
    for (size_t i = 0; body && i < body->GetChildrenCount(); ++i) out.push_back(body->GetChild(i)->GetWindowText());
    return out;
  }
};
