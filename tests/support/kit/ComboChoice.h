// A combo row chosen as a person chooses it: clicked in the open drop-down,
// which is the choice that raises "on_combobox_sel_changing".
#pragma once

class SComboBoxEx;

namespace uitest {

void ChooseInDropDown(SComboBoxEx* combo, int row);

}  // namespace uitest
