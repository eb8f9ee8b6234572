// PageControls over a page's widgets, found by name below the page window.
#pragma once

#include "engine/settings/PageControls.h"

namespace kit {
class SWindow;
}

class WidgetPageControls : public PageControls {
 public:
  explicit WidgetPageControls(kit::SWindow* page) : page_(page) {}
  int GetSelectedIndex(std::u16string_view combo) const override;
  bool IsChecked(std::u16string_view checkBox) const override;
  bool GetSwitchState(std::u16string_view name) const override;
  kit::SWindow* GetPage() const { return page_; }

 private:
  kit::SWindow* page_;
};
