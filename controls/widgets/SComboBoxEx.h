// The program's combo box and list box. SComboBoxEx ("comboboxex") raises
// EventCBSelChanging before a choice changes its selection (a handler may
// refuse it by setting bCancel) and the kit's EventCBSelChange after it;
// its drop-down (SDropDownWndEx_ComboBox) has a one-pixel frame in
// colorDropBorder. SListBoxEx ("listboxex") adds type-ahead: a typed
// character moves to the next row whose text starts with it.
#pragma once

#include <string_view>

#include "platform/kit/SComboBase.h"
#include "platform/kit/SListBox.h"

namespace kit {
enum { EVT_CB_SELCHANGING = 10001235 };
struct EventCBSelChanging : EventArgs {
  EventCBSelChanging(SWindow* s, int oldSel, int newSel)
      : EventArgs(s, EVT_CB_SELCHANGING), nOldSel(oldSel), nNewSel(newSel) {}
  int nOldSel, nNewSel;
  bool bCancel = false;
};
}  // namespace kit

class SListBoxEx : public kit::SListBox {
  KIT_CLASS_NAME(SListBoxEx, kit::SListBox, u"listboxex")
 public:
  // The first row after `after` (wrapping round) whose text starts with ch,
  // without regard to case; -1 when none.
  int FindNextByFirstChar(int after, char16_t ch) const;

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
};

class SDropDownWndEx_ComboBox : public kit::SDropDownWnd_ComboBox {
 public:
  SDropDownWndEx_ComboBox(kit::ISDropDownOwner* owner, kit::SListBox* list, kit::SColor frame);
  int GetFrameWidth() const override { return 1; }
};

class SComboBoxEx : public kit::SComboBase {
  KIT_CLASS_NAME(SComboBoxEx, kit::SComboBase, u"comboboxex")
 public:
  SComboBoxEx();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  SListBoxEx* GetListBoxEx() const { return static_cast<SListBoxEx*>(list_); }

 protected:
  kit::SDropDownWnd_ComboBox* CreateDropDownWnd() override;
  bool OnSelChanging(int oldSel, int newSel) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 private:
  kit::SColor colorDropBorder_{0xc8, 0xc8, 0xc8, 255};
};

// Selects the first row whose text equals text, without events; false
// (selection unchanged) when no row has it or the combo is missing.
bool SelectComboItemByText(kit::SComboBase* combo, std::u16string_view text);
