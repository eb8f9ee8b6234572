// The application's tooltip factory: every host window gets a tooltip
// manager, except the managers' own default tooltip windows.
#pragma once

#include <atomic>

#include "platform/kit/ToolTip.h"

class ToolTipFactory : public kit::IToolTipFactory {
 public:
  kit::IToolTip* CreateToolTip(HWND host) override;
  void DestroyToolTip(kit::IToolTip* tip) override;
  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }

 private:
  std::atomic<int> refs_{1};
};
