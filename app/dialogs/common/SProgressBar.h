// A horizontal progress bar ("progress"): the track skin ("bkgndSkin") over
// the whole element and the value skin ("posSkin") over the part the value
// (0 to 100) fills.
#pragma once

#include "platform/kit/SWindow.h"
#include "platform/kit/Skins.h"

namespace kit {
class SApplication;
}

class SProgressBar : public kit::SWindow {
  KIT_CLASS_NAME(SProgressBar, kit::SWindow, u"progress")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void OnPaint(kit::IRenderTarget* rt) override;

  // Clamped to 0..100.
  void SetValue(int value);
  int GetValue() const { return value_; }

  // Makes the class known to the application once.
  static void Register(kit::SApplication& app);

 private:
  kit::SSkinPtr track_, fill_;
  int value_ = 0;
};
