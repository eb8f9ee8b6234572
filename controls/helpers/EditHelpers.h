// Helpers for the program's edit boxes.
#pragma once

#include <string>

namespace kit {
class SWindow;
}

// Sets the element's text; an edit keeps its caret and selection, clamped
// to the new length. Nothing happens for a null element.
void SetEditTextKeepCaret(kit::SWindow* element, const std::u16string& text);
