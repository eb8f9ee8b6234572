// The program's tip and confirmation questions, asked with the tip dialog
// (title, two text lines, no icon, an OK and an optional No button), modal
// over the given parent (none: a top-level dialog). The answer is a
// DialogAnswer.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "controls/dialogs/DialogAnswer.h"

struct TipPromptText {
  std::u16string title;
  std::u16string line1;
  std::u16string line2;
  std::u16string okText;
  std::u16string noText;  // empty: no No button
};

int ShowTipPrompt(HWND parent, const TipPromptText& tip);

// Replaces how questions are asked (tests answer them); an empty function
// restores the dialog. Returns the one replaced.
using TipPromptFn = std::function<int(HWND parent, const TipPromptText& tip)>;
TipPromptFn SetTipPromptForTesting(TipPromptFn fn);
