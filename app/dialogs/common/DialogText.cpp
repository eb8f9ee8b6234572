/*
 * Turns a resource name into the text a dialog shows and puts refusals into a modal tip above the
 * top dialog.
 */
#include "app/dialogs/common/DialogText.h"

#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/dialogs/SDlgTipChina.h"
#include "platform/kit/SApplication.h"

std::u16string DlgText(const char16_t* name) {
  std::u16string key = std::u16string(u"@string/") + name;
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  std::u16string text = app ? app->ResolveText(key) : std::u16string();
  // A result equal to the key counts as not found, just like an empty one.
  return text.empty() || text == key ? std::u16string(name) : text;
}

int ShowNotice(const std::u16string& line) {
  SDlgTipChina tip(DlgText(u"tip"), line, u"", u"", DlgText(u"confirm"), u"");
  return int(tip.DoModal(CMgrDlgStack::GetInstance().GetParentWnd()));
}
