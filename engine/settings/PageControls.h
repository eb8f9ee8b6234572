// PageControls: what the conversion settings read from their page. The pages
// implement it over their widgets; the settings never see the window kit, and
// tests hand them a table of values.
#pragma once

#include <string_view>

class PageControls {
 public:
  virtual ~PageControls() = default;
  // Selected item of a combo, -1 when none is selected or the combo is missing.
  virtual int GetSelectedIndex(std::u16string_view combo) const = 0;
  // Check box state; false when the widget is missing.
  virtual bool IsChecked(std::u16string_view check_box) const = 0;
  // On/off state of a switch control; false when the widget is missing.
  virtual bool GetSwitchState(std::u16string_view name) const = 0;
};
