#include "app/main/TipPrompt.h"

#include "platform/core/Seams.h"

namespace {

TipPromptFn& Replacement() {
  static auto* fn = new TipPromptFn;
  return *fn;
}

int AskWithMessageBox(HWND parent, const TipPromptText& tip) {
  std::u16string text = tip.line1;
  if (!tip.line2.empty()) text += u"\n" + tip.line2;
  const bool twoButtons = !tip.noText.empty();
  const int answer = seams::ShowMessageBox(parent, text, tip.title, twoButtons ? MB_OKCANCEL : MB_OK);
  if (answer == IDOK) return 1;
  if (answer == IDCANCEL && twoButtons) return 2;
  return 8;
}

}  // namespace

int ShowTipPrompt(HWND parent, const TipPromptText& tip) {
  if (Replacement()) return Replacement()(parent, tip);
  return AskWithMessageBox(parent, tip);
}

TipPromptFn SetTipPromptForTesting(TipPromptFn fn) {
  TipPromptFn old = std::move(Replacement());
  Replacement() = std::move(fn);
  return old;
}
