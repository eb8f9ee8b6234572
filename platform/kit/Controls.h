// The kit's basic elements: text, button, image button, check box, image,
// caption (drags its host window) and line. "window" is SWindow itself.
#pragma once

#include "platform/kit/SWindow.h"

namespace kit {

class SApplication;

class SStatic : public SWindow {
  KIT_CLASS_NAME(SStatic, SWindow, u"text")
};

class SButton : public SWindow {
  KIT_CLASS_NAME(SButton, SWindow, u"button")
 public:
  SButton();
  void OnPaint(IRenderTarget* rt) override;

 protected:
  void OnLButtonDblClk(UINT flags, POINT pt) override { OnLButtonDown(flags, pt); }
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
};

// An image button. With an animated skin (a "gif" skin of several frames)
// the frames play while it is shown; other skins show the button's state.
class SImageButton : public SButton {
  KIT_CLASS_NAME(SImageButton, SButton, u"imgbtn")
 public:
  ~SImageButton() override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void OnPaint(IRenderTarget* rt) override;
  bool IsAnimated() const { return animated_; }
  int GetFrame() const { return frame_; }

 protected:
  void OnTimer(char id) override;

 private:
  void ArmFrameTimer();
  bool animated_ = false;
  bool ticking_ = false;
  int frame_ = 0;
};

// A text button drawn as a link: the hand cursor, the text underlined while
// the pointer is over it, in `colorHover` when given.
class SLink : public SButton {
  KIT_CLASS_NAME(SLink, SButton, u"link")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  const char16_t* GetCursorId() const override;
  void OnPaint(IRenderTarget* rt) override;

 private:
  bool hasHoverColor_ = false;
  SColor colorHover_{};
};

class SCheckBox : public SButton {
  KIT_CLASS_NAME(SCheckBox, SButton, u"check")
 public:
  void OnPaint(IRenderTarget* rt) override;
  bool OnAcceleratorPressed() override;

 protected:
  void OnLButtonUp(UINT flags, POINT pt) override;
  SIZE GetContentSize(int maxWidth) override;
};

// How a picture sits in its box: stretched to it, at its own size in the
// middle, scaled whole into it keeping its shape, scaled to cover it keeping
// its shape (the overflow cut off), or repeated from the top left.
enum class ImageFit { kStretch, kCenter, kFit, kFill, kTile };

// "stretch", "center", "fit", "fill", "tile"; false on anything else.
bool ParseImageFit(std::u16string_view text, ImageFit& out);
// Where a picture of that size is drawn in box; for kCenter and kFill the
// result may overflow the box (the caller clips). kTile gives the box.
CRect ImageFitRect(ImageFit fit, const CRect& box, SIZE image);

// Shows a picture: a bitmap ("src", or SetImage) or, without one, one frame
// ("iconIndex") of a skin ("skin").
class SImageWnd : public SWindow {
  KIT_CLASS_NAME(SImageWnd, SWindow, u"img")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void SetImage(SBitmapPtr bmp);
  const SBitmapPtr& GetImage() const { return image_; }
  void SetSkin(SSkinPtr skin, int frame = 0);
  const SSkinPtr& GetSkin() const { return imgSkin_; }
  void SetFit(ImageFit fit);
  ImageFit GetFit() const { return fit_; }
  void OnPaint(IRenderTarget* rt) override;

 protected:
  SIZE GetContentSize(int maxWidth) override;
  // The skin frame to draw.
  virtual int GetSkinFrame() const { return iconIndex_; }

 private:
  SBitmapPtr image_;
  SSkinPtr imgSkin_;
  int iconIndex_ = 0;
  ImageFit fit_ = ImageFit::kStretch;
};

// Pressing and dragging moves the host window; a double click maximises or
// restores a resizable host.
class SCaption : public SWindow {
  KIT_CLASS_NAME(SCaption, SWindow, u"caption")
 protected:
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnLButtonDblClk(UINT flags, POINT pt) override;

 private:
  bool dragging_ = false;
  POINT lastScreen_{0, 0};
};

class SLine : public SWindow {
  KIT_CLASS_NAME(SLine, SWindow, u"line")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void OnPaint(IRenderTarget* rt) override;

 private:
  SColor color_{0xe5, 0xe5, 0xe5, 255};
  bool vertical_ = false;
};

// Registers the classes above with the application.
void RegisterBuiltinClasses(SApplication& app);

}  // namespace kit
