#include "app/main/TipPrompt.h"

#include "platform/core/Seams.h"

int ShowTipPrompt(HWND parent, const TipPromptText& tip) {
  std::u16string text = tip.line1;
  if (!tip.line2.empty()) text += u"\n" + tip.line2;
  const bool twoButtons = !tip.noText.empty();
  const int answer = seams::ShowMessageBox(parent, text, tip.title, twoButtons ? MB_OKCANCEL : MB_OK);
  if (answer == IDOK) return 1;
  if (answer == IDCANCEL && twoButtons) return 2;
  return 8;
}
