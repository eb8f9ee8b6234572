/*
 * Implements the basic elements, mostly as small overrides that do their own part and pass the
 * rest to the base class. Attributes set state while loading or later, GetContentSize reports the
 * room that state needs, and OnPaint draws it inside the client rectangle. Buttons and the classes
 * built on them turn keys into commands through FireCommand, while a caption acts directly on the
 * host window it finds through its container.
 */
#include "platform/kit/Controls.h"

#include "platform/kit/SApplication.h"
#include "platform/kit/SProgress.h"

#include <algorithm>
#include <utility>

namespace kit {

void RegisterBuiltinClasses(SApplication& app) {
  app.RegisterWindowClass<SWindow>();
  app.RegisterWindowClass<SStatic>();
  app.RegisterWindowClass<SButton>();
  app.RegisterWindowClass<SImageButton>();
  app.RegisterWindowClass<SLink>();
  app.RegisterWindowClass<SProgress>();
  app.RegisterWindowClass<SCheckBox>();
  app.RegisterWindowClass<SImageWnd>();
  app.RegisterWindowClass<SCaption>();
  app.RegisterWindowClass<SLine>();
}

SButton::SButton() {
  clickable_ = true;
  focusable_ = true;
  // Passed as loading, so it is only a default that a later align attribute can replace. Inside a
  // constructor the call cannot reach an override in a derived class.
  SetAttribute(u"align", u"center", true);
}

void SButton::OnPaint(IRenderTarget* rt) { SWindow::OnPaint(rt); }

bool SLink::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  if (!EqualsNoCase(name, u"colorHover")) return SButton::SetAttribute(name, value, loading);
  SApplication* app = SApplication::getSingletonPtr();
  hasHoverColor_ = app && app->ParseColor(value, colorHover_);
  return hasHoverColor_;
}

const char16_t* SLink::GetCursorId() const {
  // A cursor set on the element itself wins over the hand.
  const char16_t* own = SButton::GetCursorId();
  return own ? own : IDC_HAND;
}

void SLink::OnPaint(IRenderTarget* rt) {
  // Font and colour go onto the target before the base paint, so that paint runs with them in
  // place.
  if (IsHovered() && !IsDisabled(true)) {
    SFontDesc font = rt->GetFont();
    font.underline = true;
    rt->SetFont(font);
    if (hasHoverColor_) rt->SetTextColor(colorHover_);
  }
  SButton::OnPaint(rt);
}

void SButton::OnKeyDown(UINT vk, UINT, UINT) {
  // Other keys are marked unhandled, so they are not swallowed by the button.
  if (vk == VK_SPACE || vk == VK_RETURN) FireCommand();
  else SetMsgHandled(FALSE);
}

void SCheckBox::OnLButtonUp(UINT flags, POINT pt) {
  // Read the pressed state before the base handler runs, since that handler ends the press.
  // Releasing outside the box leaves the check as it was.
  bool pressed = (GetState() & WndState_PushDown) != 0;
  if (pressed && GetWindowRect().Contains(pt) && !IsDisabled(true)) SetCheck(!IsChecked());
  SButton::OnLButtonUp(flags, pt);
}

bool SCheckBox::OnAcceleratorPressed() {
  // Flip first, then fire, so a command handler reads the new check state.
  SetCheck(!IsChecked());
  FireCommand();
  return true;
}

SIZE SCheckBox::GetContentSize(int maxWidth) {
  SIZE text = SWindow::GetContentSize(maxWidth);
  // The plain box is 14 pixels at scale 100 and 21 at 150. With 50-pixel text at scale 100 the
  // width is 50 + 14 + 4 = 68; without text the 4-pixel gap is dropped. OnPaint uses the same gap.
  int box = GetBkgndSkin() ? GetBkgndSkin()->GetSkinSize().cx : 14 * GetScale() / 100;
  return SIZE{text.cx + box + (text.cx ? 4 : 0), std::max<LONG>(text.cy, box)};
}

void SCheckBox::OnPaint(IRenderTarget* rt) {
  CRect rc = GetClientRect();
  int box = 14 * GetScale() / 100;
  // Centres the box vertically: in a 20-pixel row a 14-pixel box runs from 3 to 17.
  CRect boxRc(rc.left, rc.top + (rc.Height() - box) / 2, rc.left + box, rc.top + (rc.Height() + box) / 2);
  if (const SSkinPtr& skin = GetBkgndSkin()) {
    SIZE ss = skin->GetSkinSize();
    boxRc = CRect(rc.left, rc.top + (rc.Height() - ss.cy) / 2, rc.left + ss.cx, rc.top + (rc.Height() + ss.cy) / 2);
    skin->Draw(rt, boxRc, GetSkinState(*skin));
  } else {
    rt->FillRect(boxRc, SColor{255, 255, 255, 255});
    rt->DrawRect(boxRc, SColor{0x99, 0x99, 0x99, 255}, 1);
    if (IsChecked()) {
      CRect in = boxRc;
      // The 3-pixel inset does not scale: a 14-pixel box gets an 8-pixel mark.
      in.Deflate(RECT{3, 3, 3, 3});
      rt->FillRect(in, SColor{0x2f, 0x7b, 0xf6, 255});
    }
  }
  if (!GetWindowText().empty()) {
    CRect textRc(boxRc.right + 4, rc.top, rc.right, rc.bottom);
    DrawText(rt, GetWindowText(), textRc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

bool ParseImageFit(std::u16string_view text, ImageFit& out) {
  static const std::pair<const char16_t*, ImageFit> kNames[] = {
      {u"stretch", ImageFit::kStretch}, {u"center", ImageFit::kCenter}, {u"fit", ImageFit::kFit},
      {u"fill", ImageFit::kFill},       {u"tile", ImageFit::kTile}};
  // Surrounding blanks and letter case do not matter. On an unknown name out keeps its value.
  std::u16string t = Trim(text);
  for (auto& [name, fit] : kNames)
    if (EqualsNoCase(t, name)) {
      out = fit;
      return true;
    }
  return false;
}

CRect ImageFitRect(ImageFit fit, const CRect& box, SIZE image) {
  // Sizes of zero or less stop here too, so the divisions below see positive image sizes.
  if (fit == ImageFit::kStretch || fit == ImageFit::kTile || image.cx <= 0 || image.cy <= 0) return box;
  int64_t w = image.cx, h = image.cy;
  if (fit == ImageFit::kFit || fit == ImageFit::kFill) {
    // Compare box.w / image.w with box.h / image.h without dividing.
    bool widthBound = int64_t(box.Width()) * h <= int64_t(box.Height()) * w;
    // kFit takes the side that limits the picture and kFill the other one. For a 100x100 image in
    // a 200x100 box widthBound is false: kFit scales by height to 100x100, kFill by width to
    // 200x200.
    if (widthBound == (fit == ImageFit::kFit)) {
      h = w ? h * box.Width() / w : 0;
      w = box.Width();
    } else {
      w = h ? w * box.Height() / h : 0;
      h = box.Height();
    }
  }
  // An overflowing picture gets a negative offset, so it is cut evenly on both sides: 200 high in
  // a box of 100 starts 50 above it.
  int left = box.left + int((box.Width() - w) / 2), top = box.top + int((box.Height() - h) / 2);
  return CRect(left, top, left + int(w), top + int(h));
}

bool SImageWnd::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  SApplication* app = SApplication::getSingletonPtr();
  if (EqualsNoCase(name, u"src")) {
    // A bitmap takes precedence over a skin in both measuring and painting, so a skin shows only
    // while image_ is null.
    image_ = app ? app->LoadImage(value) : nullptr;
  } else if (EqualsNoCase(name, u"skin")) {
    // The skin is the picture here, not a background.
    imgSkin_ = app ? app->GetSkin(value) : nullptr;
  } else if (EqualsNoCase(name, u"iconIndex")) {
    int v = 0;
    if (!ParseInt(value, v) || v < 0) return false;
    iconIndex_ = v;
  } else if (EqualsNoCase(name, u"fitMode")) {
    // fitMode, tile and keepAspect all write fit_, so whichever is applied last decides.
    if (!ParseImageFit(value, fit_)) return false;
  } else if (EqualsNoCase(name, u"tile")) {
    // 0 stretched, 1 at its own size, 2 tiled.
    int v = 0;
    if (!ParseInt(value, v) || v < 0 || v > 2) return false;
    fit_ = v == 0 ? ImageFit::kStretch : v == 1 ? ImageFit::kCenter : ImageFit::kTile;
  } else if (EqualsNoCase(name, u"keepAspect")) {
    fit_ = ParseBool(value) ? ImageFit::kFit : ImageFit::kStretch;
  } else {
    return SWindow::SetAttribute(name, value, loading);
  }
  // Only accepted attributes get here; refused values and those passed to the base have already
  // returned.
  if (!loading) {
    RequestRelayout();
    Invalidate();
  }
  return true;
}

void SImageWnd::SetImage(SBitmapPtr bmp) {
  image_ = std::move(bmp);
  // The content size follows the picture, so a new one needs layout as well as a repaint.
  RequestRelayout();
  Invalidate();
}

void SImageWnd::SetSkin(SSkinPtr skin, int frame) {
  imgSkin_ = std::move(skin);
  iconIndex_ = std::max(frame, 0);
  RequestRelayout();
  Invalidate();
}

void SImageWnd::SetFit(ImageFit fit) {
  fit_ = fit;
  // The fit mode has no part in GetContentSize, so a repaint is enough.
  Invalidate();
}

SIZE SImageWnd::GetContentSize(int) {
  if (image_) return SIZE{image_->Width(), image_->Height()};
  if (imgSkin_) return imgSkin_->GetSkinSize();
  return SIZE{0, 0};
}

void SImageWnd::OnPaint(IRenderTarget* rt) {
  SWindow::OnPaint(rt);
  CRect box = GetClientRect();
  if (box.IsEmpty()) return;
  SIZE size = image_ ? SIZE{image_->Width(), image_->Height()} : imgSkin_ ? imgSkin_->GetSkinSize() : SIZE{0, 0};
  if (!image_ && !imgSkin_) return;
  CRect dest = ImageFitRect(fit_, box, size);
  // Centred and filling pictures can be larger than the box, so the clip keeps them off the
  // neighbours. It must be popped on the way out.
  rt->PushClipRect(box);
  if (image_ && fit_ == ImageFit::kTile) {
    rt->DrawBitmap(box, *image_, CRect(0, 0, size.cx, size.cy), BitmapMode::kTile, BitmapFilter::kLinear, 255);
  } else if (image_) {
    rt->DrawBitmap(dest, *image_, CRect(0, 0, size.cx, size.cy), BitmapMode::kStretch, BitmapFilter::kLinear, 255);
  } else {
    // A frame past the skin's last one falls back to frame 0. Under kTile a skin is drawn once
    // over the whole box, since ImageFitRect returns the box.
    int frame = GetSkinFrame();
    imgSkin_->Draw(rt, dest, frame < imgSkin_->GetStates() ? frame : 0);
  }
  rt->PopClip();
}

void SCaption::OnLButtonDown(UINT, POINT pt) {
  ISwndContainer* c = GetContainer();
  if (!c || !c->GetHostHwnd()) return;
  HWND host = c->GetHostHwnd();
  // A maximised host stays where it is.
  if (IsZoomed(host)) return;
  dragging_ = true;
  lastScreen_ = pt;
  // The position is kept in screen coordinates because client coordinates shift with the window as
  // it moves.
  ClientToScreen(host, &lastScreen_);
  // Capture keeps the moves coming when the pointer outruns the caption.
  SetCapture();
}

void SCaption::OnMouseMove(UINT, POINT pt) {
  ISwndContainer* c = GetContainer();
  if (!dragging_ || !c) {
    SetMsgHandled(FALSE);
    return;
  }
  HWND host = c->GetHostHwnd();
  POINT screen = pt;
  ClientToScreen(host, &screen);
  RECT wr;
  ::GetWindowRect(host, &wr);
  // Moves the host by the pointer's step since the last move: a window at 300 with the pointer
  // going from 410 to 415 lands at 305.
  SetWindowPos(host, nullptr, wr.left + screen.x - lastScreen_.x, wr.top + screen.y - lastScreen_.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The window's position is read afresh on each move, so the reference point must advance too, or
  // steps would be added twice.
  lastScreen_ = screen;
}

void SCaption::OnLButtonUp(UINT, POINT) {
  dragging_ = false;
  ReleaseCapture();
}

void SCaption::OnLButtonDblClk(UINT, POINT) {
  ISwndContainer* c = GetContainer();
  HWND host = c ? c->GetHostHwnd() : nullptr;
  // Without a sizing frame the host counts as fixed in size and the double click does nothing.
  if (!host || !(GetWindowLongW(host, GWL_STYLE) & WS_THICKFRAME)) return;
  ShowWindow(host, IsZoomed(host) ? SW_RESTORE : SW_MAXIMIZE);
}

bool SLine::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  if (EqualsNoCase(name, u"colorLine")) {
    if (SApplication* app = SApplication::getSingletonPtr()) app->ParseColor(value, color_);
    return true;
  }
  if (EqualsNoCase(name, u"mode")) {
    // Any value other than "vertical" gives a horizontal line.
    vertical_ = EqualsNoCase(value, u"vertical");
    return true;
  }
  return SWindow::SetAttribute(name, value, loading);
}

void SLine::OnPaint(IRenderTarget* rt) {
  SWindow::OnPaint(rt);
  CRect rc = GetClientRect();
  // The line is one pixel thick along the left or top edge, however large the element is.
  if (vertical_) rt->FillRect(CRect(rc.left, rc.top, rc.left + 1, rc.bottom), color_);
  else rt->FillRect(CRect(rc.left, rc.top, rc.right, rc.top + 1), color_);
}

}  // namespace kit
