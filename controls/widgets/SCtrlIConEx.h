// SCtrlIConEx ("iconex"): an icon window whose icon is loaded at a size that
// follows the window's scale. `src2` is "NAME:size" (the icon resource NAME
// at size pixels at 100 %, ScaleByPercent at other scales) or NAME alone (the
// resources' default size; the base size is then half the window's desired
// width at 100 %). Every scale change loads the icon again by name. `src`
// and the other attributes are the kit icon window's.
#pragma once

#include <windows.h>

#include <string>

#include "platform/kit/SIconWnd.h"

class SCtrlIConEx : public kit::SIconWnd {
  KIT_CLASS_NAME(SCtrlIConEx, kit::SIconWnd, u"iconex")
 public:
  ~SCtrlIConEx() override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  // Shows another icon handle (kept by the caller) and repaints when it
  // differs from the one shown.
  void SetIconHandle(HICON icon);
  HICON GetIconHandle() const { return icon_; }
  int GetBaseSize() const { return baseSize_; }
  const std::u16string& GetIconName() const { return name_; }
  // The pixel size the icon was last loaded at (0: the default size).
  int GetLoadedSize() const { return loadedPx_; }
  void OnScaleChanged(int scale) override;

 private:
  void SetSrc2(const std::u16string& value);
  void LoadByName(int px);
  void DropIcon();

  int baseSize_ = 0;
  std::u16string name_;
  HICON icon_ = nullptr;
  bool owned_ = false;
  int loadedPx_ = 0;
};
