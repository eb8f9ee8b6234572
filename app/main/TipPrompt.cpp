/*
 * Asks through the replacement function when one is set, otherwise through a modal tip dialog
 * whose result is returned as the answer.
 */
#include "app/main/TipPrompt.h"

#include "controls/dialogs/SDlgTipChina.h"

namespace {

// Never freed, so it stays usable during program exit.
TipPromptFn& Replacement() {
  static auto* fn = new TipPromptFn;
  return *fn;
}

int AskWithTipDialog(HWND parent, const TipPromptText& tip) {
  SDlgTipChina dialog(tip.title, tip.line1, tip.line2, u"", tip.okText, tip.noText);
  return static_cast<int>(dialog.DoModal(parent));
}

}  // namespace

int ShowTipPrompt(HWND parent, const TipPromptText& tip) {
  if (Replacement()) return Replacement()(parent, tip);
  return AskWithTipDialog(parent, tip);
}

TipPromptFn SetTipPromptForTesting(TipPromptFn fn) {
  TipPromptFn old = std::move(Replacement());
  Replacement() = std::move(fn);
  return old;
}
