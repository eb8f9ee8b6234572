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

// What both program headers share: fitting on size changes when
// matchParent is 1, and the dividers.
class SFittingHeader : public kit::SHeaderCtrl {
  KIT_CLASS_NAME(SFittingHeader, kit::SHeaderCtrl, u"fittingheader")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void UpdateChildrenPosition() override;
  virtual void Fit() = 0;

 protected:
  void DrawItem(kit::IRenderTarget* rt, const kit::CRect& rc, int index) override;
  // Fits again after the items changed.
  void Refit();
  int matchParent_ = 0;
  int fittedWidth_ = -1;

 private:
  SHeaderDividers dividers_;
};

class SCtrlHeaderCtrl : public SFittingHeader {
  KIT_CLASS_NAME(SCtrlHeaderCtrl, SFittingHeader, u"ctrlheader")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  bool InitFromXml(pugi::xml_node node) override;
  // False outside the items, for a negative width or one above the sum of
  // the written widths.
  bool SetItemWidth(int index, int width);
  bool SetItemWidthByText(const std::u16string& text, int width);
  bool SetItemText(int index, const std::u16string& text);
  void Fit() override;

 protected:
  void OnItemInserted(int index) override;
  void OnItemDeleted(int index) override;

 private:
  int BaseSum() const;
  std::vector<int> baseWidths_, weights_;
  bool weightEx_ = false;
};

class SHeaderCtrlEx : public SFittingHeader {
  KIT_CLASS_NAME(SHeaderCtrlEx, SFittingHeader, u"header2")
 public:
  bool InitFromXml(pugi::xml_node node) override;
  void Fit() override;

 protected:
  void OnItemInserted(int index) override;
  void OnItemDeleted(int index) override;

 private:
  std::vector<int> weights_;
};
