// SComboBoxEx ("comboboxEx"): the program's combo box. Its rows live in an
// SListBoxEx (or the class `listStyle`'s `wndclass` names) that shows the
// current row's icon left of the text. A row chosen in the open drop-down
// runs, in this order, the list's changing/changed events, the selection-
// changed step (repaint, the kit's EventCBSelChange), EventCBSelChanging
// ("on_combobox_sel_changing", after the change, not refusable) and the
// click that closes the drop-down. SetCurSel runs the selection-changed
// step only; keys and the wheel on the closed combo raise no
// EventCBSelChanging either.
#pragma once

#include <string_view>

#include "controls/widgets/SListBoxEx.h"
#include "platform/kit/AttrTable.h"
#include "platform/kit/SComboBase.h"

namespace kit {
enum { EVT_CB_SELCHANGING = 10001010 };
struct EventCBSelChanging : EventArgs {
  EventCBSelChanging(SWindow* s, int oldSel, int newSel)
      : EventArgs(s, EVT_CB_SELCHANGING), nOldSel(oldSel), nNewSel(newSel) {}
  int nOldSel, nNewSel;
};
}  // namespace kit

// The drop-down of a combo with `cusToolTip` on: a window of its own whose
// tooltip shows the hovered row's text.
class SDropDownWndEx_ComboBox : public kit::SDropDownWnd_ComboBox {
 public:
  SDropDownWndEx_ComboBox(kit::ISDropDownOwner* owner, kit::SListBox* list);
  bool IsToolTipReplaced() const { return replaceTip_; }

 private:
  bool replaceTip_ = true;
};

class SComboBoxEx : public kit::SComboBase {
  KIT_CLASS_NAME(SComboBoxEx, kit::SComboBase, u"comboboxEx")
 public:
  // The id the list carries while it belongs to the combo.
  static constexpr int kListId = -200;

  SComboBoxEx();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  SListBoxEx* GetListBoxEx() const { return kit::sobj_cast<SListBoxEx>(list_); }

  // Inserts a row (-1 appends); returns its index.
  int InsertItem(int index, const std::u16string& text, int icon = 0, LPARAM data = 0) {
    return InsertString(index, text, icon, data);
  }
  bool DeleteItem(int index) { return DeleteString(index); }
  // Selection -1, then every row goes.
  void DeleteAllItems();
  bool SetItemData(int index, LPARAM data) { return list_->SetItemData(index, data); }
  // False when the list refuses the index; otherwise the selection-changed
  // step runs (the kit's event, no EventCBSelChanging).
  bool SetCurSel(int index) override;

  SIZE GetDropDownSize(int frameWidth = 0) const override;
  // The icon rectangle (the icon skin's size at the client's left edge,
  // centred) and the text rectangle right of it.
  kit::CRect GetIconRect() const;
  kit::CRect GetTextRect() const;
  void OnPaint(kit::IRenderTarget* rt) override;
  // The list is no child while closed: it hears the scale from here.
  void OnScaleChanged(int scale) override;

  void OnCreateDropDown(kit::SDropDownWnd_ComboBox* dropDown) override;
  void OnDropDownEnd(int chosen) override;

 protected:
  kit::SDropDownWnd_ComboBox* CreateDropDownWnd() override;
  void AdjustDropDownRect(kit::CRect& screenRect, bool below) override;
  void OnInitFinished(pugi::xml_node node) override;
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 private:
  static const kit::AttrTable<SComboBoxEx>& Attributes();
  int Px(const kit::SLayoutSize& size) const { return size.ToPixels(GetScale()); }
  // The list's events while the drop-down is open.
  bool OnListSelChanged(kit::EventArgs* e);

  bool cusToolTip_ = true;
  kit::SLayoutSize dropOffsetX_, dropOffsetY_;
  kit::SLayoutSize dropMinWidth_{-1};
  bool dropWrapContent_ = false;
  bool canWheel_ = false;
  kit::SLayoutSize xOffset_, yOffset_, spacing_;
};

// Selects the first row whose text equals text through SetCurSel; false
// (selection unchanged) when no row has it or the combo is missing.
bool SelectComboItemByText(kit::SComboBase* combo, std::u16string_view text);
