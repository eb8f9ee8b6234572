// SListBoxEx ("listboxEx"): the program's list box, the drop-down list of
// every SComboBoxEx. A row is marked by a frame of the icon skin, or by a
// check or radio skin (`imageType`); rows have inner padding (`itemPadding`)
// and a gap between them (`interval`); the current and the hovered row are
// both shown; the hovered row's text is the list's tooltip. A typed first
// character moves to the next row that starts with it.
#pragma once

#include <string_view>

#include "platform/kit/SListBox.h"

class SListBoxEx : public kit::SListBox {
  KIT_CLASS_NAME(SListBoxEx, kit::SListBox, u"listboxEx")
 public:
  enum ImageType { kImageIcon = 0, kImageCheck = 1, kImageRadio = 2 };

  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  int GetImageType() const { return imageType_; }
  // itemPadding and interval in pixels at the list's scale.
  RECT GetItemPaddingPx() const;
  int GetIntervalPx() const;
  // The size the rows need: the widest mark, the offsets and the text with
  // the most characters, plus the margins; every row and gap, plus the
  // margins and the inset.
  SIZE GetListDesiredSize() const;

  // The first row after `after` (wrapping round) whose text starts with ch,
  // without regard to case; -1 when none.
  int FindNextByFirstChar(int after, char16_t ch) const;

  void OnPaint(kit::IRenderTarget* rt) override;
  // The item, icon, check and radio skins at the new scale.
  void OnScaleChanged(int scale) override;
  SIZE GetDesiredSize(int parentWidth, int parentHeight) override;

 protected:
  void DrawItem(kit::IRenderTarget* rt, const kit::CRect& rc, int index) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 private:
  const kit::SSkinPtr& MarkSkin() const;
  static const kit::AttrTable<SListBoxEx>& Attributes();

  int imageType_ = kImageIcon;
  kit::SSkinPtr checkSkin_, radioSkin_;
  std::u16string checkName_, radioName_, iconName_, itemName_;
  kit::SLayoutSize itemPad_[4];
  kit::SLayoutSize interval_;
  // Offsets of the mark and the text in a row; unset when absent.
  bool hasTextX_ = false, hasTextY_ = false, hasIconX_ = false, hasIconY_ = false;
  kit::SLayoutSize textX_, textY_, iconX_, iconY_;
  kit::SColor colorItemBkgnd2_{};
};
