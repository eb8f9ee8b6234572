/*
 * Sets an element's text, picking the selection-keeping setter at run time when the element turns
 * out to be an edit.
 */
#include "controls/helpers/EditHelpers.h"

#include "platform/kit/SEdit.h"

void SetEditTextKeepCaret(kit::SWindow* element, const std::u16string& text) {
  if (!element) return;
  if (auto* edit = kit::sobj_cast<kit::SEdit>(element)) edit->SetWindowTextKeepSel(text);
  else element->SetWindowText(text);
}
