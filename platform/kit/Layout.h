// Layout parameters of one element and the layout rules of its children.
// Anchor layout ("pos"): edges from the parent's left/top, "-n" from its
// right/bottom, "|n" from its centre, "n%" of its size, "[n" from the
// previous sibling's right/bottom edge. Linear layout
// (layout="vbox"/"hbox"): children one after another with their "extend"
// spacing; "weight" shares what is left; "gravity" aligns across the axis.
// Sizes: a number, -1 wrap content, -2 fill the parent.
#pragma once

#include <vector>

#include "platform/kit/KitTypes.h"

namespace kit {

struct SPosItem {
  enum Kind { kFromStart, kFromEnd, kFromCenter, kPercent, kFromPrevSibling };
  Kind kind = kFromStart;
  SLayoutSize size;
};

enum class LayoutType { kAnchor, kVBox, kHBox };
enum Gravity { kGravityStart = 0, kGravityCenter = 1, kGravityEnd = 2, kGravityUnset = -1 };

struct SLayoutParam {
  std::vector<SPosItem> pos;  // empty, 2 or 4 items
  SLayoutSize width{float(kSizeWrapContent)};
  SLayoutSize height{float(kSizeWrapContent)};
  float weight = 0;
  RECT extend{0, 0, 0, 0};  // in the units it was given, scaled on use
  SizeUnit extendUnit = SizeUnit::kPx;
  int layoutGravity = kGravityUnset;
};

// "10,20,-10,-5", "|0,|0", "50%,0"; false when malformed.
bool ParsePos(std::u16string_view text, SizeUnit defaultUnit, std::vector<SPosItem>& out);
// "left", "center" ("vcenter", "hcenter"), "right", "top", "bottom";
// kGravityUnset otherwise.
int ParseGravity(std::u16string_view text);
// Resolves one pos item against a span [start, end); prevEnd is the
// previous sibling's far edge on that axis (start when there is none).
int ResolvePosItem(const SPosItem& item, int start, int end, int scale, int prevEnd);
inline int ResolvePosItem(const SPosItem& item, int start, int end, int scale) {
  return ResolvePosItem(item, start, end, scale, start);
}

}  // namespace kit
