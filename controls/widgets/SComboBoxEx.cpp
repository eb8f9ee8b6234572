#include "controls/widgets/SComboBoxEx.h"

#include <cstdio>

#include "platform/kit/SApplication.h"

namespace {

char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

}  // namespace

int SListBoxEx::FindNextByFirstChar(int after, char16_t ch) const {
  int n = GetCount();
  if (n == 0) return -1;
  char16_t want = FoldCase(ch);
  int start = after < 0 ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const std::u16string& text = items_[size_t(i)].text;
    if (!text.empty() && FoldCase(text[0]) == want) return i;
  }
  return -1;
}

void SListBoxEx::OnChar(UINT ch, UINT, UINT) {
  if (ch < 0x20) {
    SetMsgHandled(FALSE);
    return;
  }
  int found = FindNextByFirstChar(GetCurSel(), char16_t(ch));
  if (found >= 0) SelectByUser(found);
}

SDropDownWndEx_ComboBox::SDropDownWndEx_ComboBox(kit::ISDropDownOwner* owner, kit::SListBox* list, kit::SColor frame)
    : SDropDownWnd_ComboBox(owner, list) {
  // The root's border is the frame; the owner insets the list by its width.
  char buf[16];
  snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", frame.r, frame.g, frame.b, frame.a);
  GetRoot()->SetAttribute(u"colorBorder", kit::FromUtf8(buf), true);
}

SComboBoxEx::SComboBoxEx() : SComboBase(new SListBoxEx()) {}

bool SComboBoxEx::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  if (kit::EqualsNoCase(rawName, u"colorDropBorder")) {
    if (kit::SApplication* app = kit::SApplication::getSingletonPtr()) app->ParseColor(value, colorDropBorder_);
    return true;
  }
  return SComboBase::SetAttribute(rawName, value, loading);
}

kit::SDropDownWnd_ComboBox* SComboBoxEx::CreateDropDownWnd() {
  return new SDropDownWndEx_ComboBox(this, list_, colorDropBorder_);
}

bool SComboBoxEx::OnSelChanging(int oldSel, int newSel) {
  kit::EventCBSelChanging evt(this, oldSel, newSel);
  FireEvent(evt);
  return !evt.bCancel;
}

void SComboBoxEx::OnChar(UINT ch, UINT, UINT) {
  if (ch < 0x20) {
    SetMsgHandled(FALSE);
    return;
  }
  SListBoxEx* list = GetListBoxEx();
  if (IsDropped()) {
    // In the open list a typed character moves the cursor only.
    int from = list->GetHotItem() >= 0 ? list->GetHotItem() : GetCurSel();
    int found = list->FindNextByFirstChar(from, char16_t(ch));
    if (found >= 0) MoveDropDownCursor(found);
    return;
  }
  int found = list->FindNextByFirstChar(GetCurSel(), char16_t(ch));
  if (found >= 0) ChooseItem(found);
}

bool SelectComboItemByText(kit::SComboBase* combo, std::u16string_view text) {
  if (!combo) return false;
  int index = combo->FindString(text);
  return index >= 0 && combo->SetCurSel(index);
}
