// The program's headers. SCtrlHeaderCtrl ("ctrlheader") shares the width
// beyond its written widths among weighted columns; SHeaderCtrlEx
// ("header2") spreads the whole width by weight. Both draw optional
// dividers between columns.
#pragma once

#include <vector>

#include "platform/kit/SHeaderCtrl.h"

// Column widths, in units at 100 percent, for a header `free` units wider
// than the sum of `base` (negative: narrower). No width comes out negative.
std::vector<int> FitWidthsByWeight(const std::vector<int>& base, const std::vector<int>& weights, int free,
                                   bool weightEx);
// Widths that share `width` by weight; weight-0 columns keep `current`.
std::vector<int> SpreadWidthsByWeight(const std::vector<int>& current, const std::vector<int>& weights, int width);

class SHeaderDividers {
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool& handled);
  // Draws the dividers of the item and returns its rectangle less them.
  kit::CRect Draw(kit::IRenderTarget* rt, const kit::CRect& rc, int column, int lastColumn) const;

 private:
  kit::SSkinPtr skin_;
  bool right_ = false;
};

class SCtrlHeaderCtrl : public kit::SHeaderCtrl {
  KIT_CLASS_NAME(SCtrlHeaderCtrl, kit::SHeaderCtrl, u"ctrlheader")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  bool InitFromXml(pugi::xml_node node) override;
  void UpdateChildrenPosition() override;
  // False outside the items, for a negative width or one above the sum of
  // the written widths.
  bool SetItemWidth(int index, int width);
  bool SetItemWidthByText(const std::u16string& text, int width);
  bool SetItemText(int index, const std::u16string& text);
  void Fit();

 protected:
  void DrawItem(kit::IRenderTarget* rt, const kit::CRect& rc, int index) override;

 private:
  int BaseSum() const;
  std::vector<int> baseWidths_, weights_;
  int matchParent_ = 0;
  bool weightEx_ = false;
  SHeaderDividers dividers_;
  int fittedWidth_ = -1;
};

class SHeaderCtrlEx : public kit::SHeaderCtrl {
  KIT_CLASS_NAME(SHeaderCtrlEx, kit::SHeaderCtrl, u"header2")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  bool InitFromXml(pugi::xml_node node) override;
  void UpdateChildrenPosition() override;
  void Fit();

 protected:
  void DrawItem(kit::IRenderTarget* rt, const kit::CRect& rc, int index) override;

 private:
  std::vector<int> weights_;
  int matchParent_ = 0;
  SHeaderDividers dividers_;
  int fittedWidth_ = -1;
};
