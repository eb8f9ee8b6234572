/*
 * Opens a combo's drop-down, clicks the wanted row and pumps messages until the list closes, for
 * three seconds at most.
 */
#include "tests/support/kit/ComboChoice.h"

#include "controls/widgets/SComboBoxEx.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"
#include "tests/support/kit/UiDriver.h"

namespace uitest {

void ChooseInDropDown(SComboBoxEx* combo, int row) {
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->DropDown());
  kit::SDropDownWnd_ComboBox* popup = combo->GetDropDownWnd();
  ASSERT_NE(popup, nullptr);
  // Rolled into view first, since the click needs the row's rectangle as it then stands.
  combo->GetListBox()->EnsureVisible(row);
  kit::CRect rc = combo->GetListBox()->GetItemRect(row);
  ClickAt(popup->m_hWnd, POINT{rc.left + 10, (rc.top + rc.bottom) / 2});
  testsupport::PumpUntil([&] { return !combo->IsDropped(); }, 3000);
}

}  // namespace uitest
